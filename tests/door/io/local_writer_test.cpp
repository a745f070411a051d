#include "door/io/local_writer.h"

#include <gtest/gtest.h>

#include "support/test_door.h"

namespace bh {
namespace {

// The foreground (low four bits) of each cell of row 1, as a hex digit.
std::string foregrounds(const TextConsole& con, int width) {
  std::string out;
  for (int column = 1; column <= width; ++column) out += "0123456789ABCDEF"[con.cell(column, 1).attr & 0x0F];
  return out;
}

TEST(LocalWriter, CodesPickTheSixteenColours) {
  struct Case {
    std::string text, shown, colours;
  };
  const Case cases[] = {
      {"`9  <`!A`9>  `3Node Number", "  <A>  Node Number", "999B99933333333333"},
      {"`1`4x", "x", "4"},                      // two codes: the second wins
      {"plain", "plain", "77777"},
      {"a`*b`+c", "abc", "777"},                 // the door's extra codes are not known here
      {"ab`Xd", "abd", "777"},                  // a typed backtick and letter vanish
      {"`0a`%b`$c`@d`#e`8f`2g", "abcdefg", "AFECD82"},
      {"x`", "x", "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TestDoor d;
    d.console.setTextAttr(0x17);
    localCodedWrite(d.ctx.screen, c.text);
    EXPECT_EQ(d.console.rowText(1).substr(0, c.shown.size()), c.shown);
    EXPECT_EQ(foregrounds(d.console, static_cast<int>(c.shown.size())), c.colours);
    EXPECT_EQ(d.console.cell(1, 1).attr & 0x70, 0x10);  // the background is kept
    EXPECT_EQ(d.console.whereX(), static_cast<int>(c.shown.size()) + 1);
    EXPECT_EQ(d.serial.sent, "");
  }
}

TEST(LocalWriter, LineEndsWithCrLfAndTheColourStays) {
  TestDoor d;
  localCodedWriteLine(d.ctx.screen, "`$Hi");
  EXPECT_EQ(d.console.whereX(), 1);
  EXPECT_EQ(d.console.whereY(), 2);
  localCodedWrite(d.ctx.screen, "!");
  EXPECT_EQ(d.console.cell(1, 2), (Cell{'!', 0x0E}));
}

}  // namespace
}  // namespace bh
