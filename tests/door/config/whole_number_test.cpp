/*
 * Checks two number readers that take the whole text or give std::nullopt, so that a caller can
 * tell a bad number from a real 0. wholeNumber allows blanks and a sign in front but nothing
 * behind the digits.
 */
#include "door/config/whole_number.h"

#include <gtest/gtest.h>

#include <optional>

namespace bh {
namespace {

TEST(WholeNumber, ReadsDecimalTextOrRefusesIt) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  const Case cases[] = {
      {"0", 0},          {"42", 42},          {"  42", 42},        {"+7", 7},
      {"-32768", -32768}, {"", std::nullopt}, {"   ", std::nullopt}, {"-", std::nullopt},
      {"42 ", std::nullopt}, {"19200x", std::nullopt}, {"4 2", std::nullopt},
      {"1.5", std::nullopt}, {"999999999999999999", 999999999999999999},
      {"9999999999999999999", std::nullopt},  // too many digits, not wrapped
  };
  for (const Case& c : cases) EXPECT_EQ(wholeNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(HexNumber, ReadsPortAddresses) {
  EXPECT_EQ(hexNumber("3F8"), 0x3F8);
  EXPECT_EQ(hexNumber("03f8"), 0x3F8);
  EXPECT_EQ(hexNumber("FFFF"), 0xFFFF);
  EXPECT_EQ(hexNumber(""), std::nullopt);
  EXPECT_EQ(hexNumber("3G8"), std::nullopt);
  EXPECT_EQ(hexNumber("-3F8"), std::nullopt);
  EXPECT_EQ(hexNumber("FFFFFFFFFFFFFFF"), 0xFFFFFFFFFFFFFFFLL);
  // A 64-bit value has at most sixteen hexadecimal digits; a longer text is refused and does not
  // come back as its lower bits.
  EXPECT_EQ(hexNumber("344444444444444444"), std::nullopt);  // too many digits, not wrapped
}

}  // namespace
}  // namespace bh
