/*
 * Pins the exact strings the text helpers return for colour-coded, over-long and negative input.
 * The table tests print a failing row's input in the message, so the row can be found.
 */
#include "door/io/text_format.h"

#include <gtest/gtest.h>

#include <climits>

namespace bh {
namespace {

TEST(TextFormat, StripColourCodes) {
  struct Case {
    std::string in, out;
  };
  // A backtick takes the byte after it along, so a doubled one leaves nothing and one at the end
  // is dropped: "`%A`` `7B" loses three pairs and keeps "A B".
  const Case cases[] = {
      {"`@Card", "Card"},   {"a``b", "ab"},     {"`1`2`3", ""},        {"end`", "end"},
      {"``", ""},           {"plain", "plain"}, {"`%A`` `7B", "A B"},  {"", ""},
      {std::string(254, 'x') + "`$", std::string(254, 'x')},
      {std::string(300, 'y'), std::string(255, 'y')},
  };
  for (const auto& c : cases) EXPECT_EQ(stripColourCodes(c.in), c.out) << c.in;
}

TEST(TextFormat, CentreTextPadsOnTheLeftOnly) {
  struct Case {
    std::string text;
    int width;
    std::size_t spaces;
  };
  // The padding is (width - visible length) / 2, rounded down: 25 visible characters in 80 columns
  // give 55 / 2 = 27.
  const Case cases[] = {
      {"`$Press <ENTER> To Continue", 80, 27},
      {"`$Are you sure? (Y/n)", 78, 29},
      {"abcd", 9, 2},        // odd difference: half a column left of centre
      {"abcd", 4, 0},        // exactly the width
      {"abcdef", 4, 0},      // wider than the field
      {"`1`2", 10, 5},       // codes only
      {"x", -5, 0},
      {"x", 1000, 127},      // width capped at 255
  };
  for (const auto& c : cases) {
    EXPECT_EQ(centreText(c.text, c.width), std::string(c.spaces, ' ') + c.text) << c.text << " " << c.width;
  }
  std::string coded;
  for (int i = 0; i < 100; ++i) coded += "`1";
  coded += "ab";  // 202 bytes, 2 visible: 126 spaces in front, then cut
  // 126 + 202 = 328 bytes; the cut at 255 falls inside the codes, so the visible "ab" is lost.
  EXPECT_EQ(centreText(coded, 255), (std::string(126, ' ') + coded).substr(0, 255));
}

TEST(TextFormat, IntToTextGroupsThousandsOfPositiveNumbers) {
  struct Case {
    std::int32_t n;
    const char* text;
  };
  // INT32_MIN has no positive counterpart in 32 bits, so code that negates before converting would
  // overflow.
  const Case cases[] = {
      {0, "0"},           {999, "999"},     {1000, "1,000"},         {12345, "12,345"},
      {100000, "100,000"}, {999999, "999,999"}, {1000000, "1,000,000"}, {2147483647, "2,147,483,647"},
      {-1, "-1"},         {-1500, "-1500"}, {INT32_MIN, "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(intToText(c.n), c.text) << c.n;
}

TEST(TextFormat, UpperCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(upperCase("abc xyz ABC 019 `$ {}"), "ABC XYZ ABC 019 `$ {}");
  EXPECT_EQ(upperCase("\x81\xA4z"), "\x81\xA4Z");  // CP437 ü ñ stay
  EXPECT_EQ(upperCase(std::string(256, 'q')), std::string(255, 'Q'));
}

}  // namespace
}  // namespace bh
