#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace bh {
namespace {

TEST(Cp437, GlyphsOfThePcScreen) {
  struct Case {
    std::uint8_t code;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x00, U' '},    {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x04, U'♦'}, {0x05, U'♣'},
      {0x06, U'♠'},    {0x07, U'•'}, {0x0A, U'◙'}, {0x0F, U'☼'}, {0x10, U'►'}, {0x1B, U'←'},
      {0x1F, U'▼'},    {'A', U'A'},  {'~', U'~'},  {0x7F, U'⌂'}, {0x80, U'Ç'}, {0xAF, U'»'},
      {0xB0, U'░'},    {0xB3, U'│'}, {0xC4, U'─'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xBC, U'╝'},
      {0xDA, U'┌'},    {0xDB, U'█'}, {0xDC, U'▄'}, {0xDF, U'▀'}, {0xE1, U'ß'}, {0xFA, U'·'},
      {0xFE, U'■'},    {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437ToUnicode(c.code), c.glyph) << int(c.code);
}

TEST(Cp437, EveryCodeButTheTwoBlanksHasItsOwnGlyph) {
  std::set<char32_t> seen;
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
  for (int code = 1; code < 256; ++code) {
    if (code == ' ') continue;
    EXPECT_TRUE(seen.insert(cp437ToUnicode(static_cast<std::uint8_t>(code))).second) << code;
  }
}

// Upper case as the PC's glyphs have it: every letter whose capital CP437
// holds, as that capital (Unicode's own upper case of the glyph), and the
// rest unchanged.
TEST(Cp437, UpperCaseIsEachGlyphsCapitalWhereCp437HasIt) {
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    const std::uint8_t upper = upperCp437(byte);
    const char32_t glyph = cp437ToUnicode(byte), shown = cp437ToUnicode(upper);
    if (upper == byte) continue;
    SCOPED_TRACE(code);
    EXPECT_NE(glyph, shown);
    // The capital is the glyph's own: Latin small letters lie 32 below their
    // capitals in ASCII and Latin-1 alike (ä U+E4, Ä U+C4), æ's Æ too.
    EXPECT_EQ(shown, glyph - 32);
  }
  // And none is missed: every small letter whose capital CP437 holds.
  std::map<char32_t, std::uint8_t> codeOf;
  for (int code = 0; code < 256; ++code) codeOf[cp437ToUnicode(static_cast<std::uint8_t>(code))] = static_cast<std::uint8_t>(code);
  for (const auto& [glyph, code] : codeOf) {
    const bool small = (glyph >= U'a' && glyph <= U'z') || (glyph >= 0xE0 && glyph <= 0xFE && glyph != 0xF7);
    if (small && codeOf.count(glyph - 32) != 0) {
      EXPECT_EQ(upperCp437(code), codeOf[glyph - 32]) << int(code);
    }
  }
  EXPECT_EQ(upperCp437(std::string("J\x94hn \x87" "a \x85")), "J\x99HN \x80" "A \x85") << "à has no capital in CP437";
}

TEST(Cp437, EncodesUtf8) {
  EXPECT_EQ(cp437ToUtf8("Ab"), "Ab");
  EXPECT_EQ(cp437ToUtf8("\x03\xC9\xFE"), "\u2665\u2554\u25A0");
  std::string out;
  // The points sit on both sides of each change in UTF-8 length: 0x7F takes one byte, 0x80 two,
  // 0x800 three and 0x10000 four. The last two, a surrogate and a value past 0x10FFFF, must each
  // come out as U+FFFD, the bytes EF BF BD.
  const char32_t points[] = {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF, 0xD800, 0x110000};
  for (char32_t p : points) appendUtf8(out, p);
  EXPECT_EQ(out, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"
                 "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace bh
