/*
 * Pins down the text screen: an 80 by 25 grid of character and attribute cells, with a cursor, a
 * current attribute and a window that confines writing, scrolling and clearing. The tests drive a
 * fresh console and read the outcome back through its cells, rows and cursor. Cells, rows,
 * cursorColumn and cursorRow count from 1 on the whole screen, while gotoXY, whereX and whereY
 * count from 1 at the window's top left corner.
 */
#include "platform/text_console.h"

#include <gtest/gtest.h>

#include <string>

namespace bh {
namespace {

std::string rowStart(const TextConsole& con, int row, int width) { return con.rowText(row).substr(0, width); }

TEST(TextConsole, StartsBlankLightGreyWithCursorHome) {
  TextConsole con;
  EXPECT_EQ(con.cell(1, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(con.cell(80, 25), (Cell{' ', 0x07}));
  EXPECT_EQ(con.whereX(), 1);
  EXPECT_EQ(con.whereY(), 1);
  EXPECT_TRUE(con.cursorVisible());
  EXPECT_EQ(con.videoKind(), 3);
}

TEST(TextConsole, WritesInTheCurrentAttributeAndAdvances) {
  TextConsole con;
  con.setTextAttr(0x1E);
  con.write("Hi");
  EXPECT_EQ(con.cell(1, 1), (Cell{'H', 0x1E}));
  EXPECT_EQ(con.cell(2, 1), (Cell{'i', 0x1E}));
  // The untouched cell keeps its starting attribute: a new attribute affects later writes, not
  // what is already on the screen.
  EXPECT_EQ(con.cell(3, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(con.whereX(), 3);
}

TEST(TextConsole, ControlBytesActAsOnDos) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string row1, row2;
    int x, y, bells;
  };
  // With abc and two backspaces the cursor goes from column 4 to 2, X replaces b, and it ends at
  // 3. The glyph strings need an explicit length because the zero byte would otherwise end them.
  const Case cases[] = {
      {"CR returns to column 1", "abc\rX", "Xbc", "   ", 2, 1, 0},
      {"LF keeps the column", "ab\ncd", "ab  ", "  cd", 5, 2, 0},
      {"BS moves left without erasing", "abc\b\bX", "aXc", "   ", 3, 1, 0},
      {"BS stops at the left edge", "\b\bA", "A", " ", 2, 1, 0},
      {"BEL rings and draws nothing", "a\ab", "ab ", "   ", 3, 1, 1},
      {"other controls draw their glyph", std::string("\x01\x1b\x00", 3), std::string("\x01\x1b\x00", 3), "   ", 4, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextConsole con;
    con.write(c.bytes);
    EXPECT_EQ(rowStart(con, 1, static_cast<int>(c.row1.size())), c.row1);
    EXPECT_EQ(rowStart(con, 2, static_cast<int>(c.row2.size())), c.row2);
    EXPECT_EQ(con.whereX(), c.x);
    EXPECT_EQ(con.whereY(), c.y);
    EXPECT_EQ(con.bellCount(), c.bells);
  }
}

TEST(TextConsole, WrapsAtTheWindowEdgeAndScrollsOnlyInsideIt) {
  TextConsole con;
  con.putCell(1, 25, Cell{'S', 0x70});  // a status line outside the window
  con.putCell(1, 1, Cell{'T', 0x07});
  // Ten columns by two rows hold 20 characters, so the 22 written force one scroll. Screen column
  // 11 is index 10 in the row text.
  con.setWindow(11, 2, 20, 3);
  con.setTextAttr(0x02);
  con.write("0123456789ABCDEFGHIJxy");
  // First row scrolled away, the second holds the second ten, then "xy".
  EXPECT_EQ(con.rowText(2).substr(10, 10), "ABCDEFGHIJ");
  EXPECT_EQ(con.rowText(3).substr(10, 10), "xy        ");
  EXPECT_EQ(con.cell(13, 3), (Cell{' ', 0x02}));  // the row scrolled in takes the attribute
  // Window position 3,2 is screen column 11 + 3 - 1 = 13 and row 2 + 2 - 1 = 3.
  EXPECT_EQ(con.whereX(), 3);
  EXPECT_EQ(con.whereY(), 2);
  EXPECT_EQ(con.cursorColumn(), 13);
  EXPECT_EQ(con.cursorRow(), 3);
  EXPECT_EQ(con.cell(1, 25), (Cell{'S', 0x70}));
  EXPECT_EQ(con.cell(1, 1), (Cell{'T', 0x07}));
  EXPECT_EQ(con.cell(10, 2).ch, ' ');
  EXPECT_EQ(con.cell(21, 2).ch, ' ');
}

TEST(TextConsole, WritingTheBottomRightCellOfTheScreenScrolls) {
  TextConsole con;
  con.putCell(1, 1, Cell{'A', 0x07});
  con.putCell(1, 2, Cell{'B', 0x07});
  con.gotoXY(80, 25);
  // The scroll comes with this write, not with the next one: B moves up to row 1, Z to row 24, and
  // the cursor waits at the start of row 25.
  con.writeChar('Z');
  EXPECT_EQ(con.cell(1, 1).ch, 'B');
  EXPECT_EQ(con.cell(80, 24).ch, 'Z');
  EXPECT_EQ(con.whereX(), 1);
  EXPECT_EQ(con.whereY(), 25);
}

TEST(TextConsole, GotoIsWindowRelativeAndIgnoresPositionsOutside) {
  TextConsole con;
  con.setWindow(1, 1, 80, 24);
  con.gotoXY(5, 6);
  // The window is 80 by 24, so 1,25 is refused although the screen has that row.
  const int outside[][2] = {{0, 1}, {1, 0}, {81, 1}, {1, 25}, {-3, -3}};
  for (const auto& p : outside) {
    con.gotoXY(p[0], p[1]);
    EXPECT_EQ(con.whereX(), 5);
    EXPECT_EQ(con.whereY(), 6);
  }
  // A new window homes the cursor to its corner. This one is 21 columns by 6 rows, so 21,6 is its
  // last cell and column 22 is refused.
  con.setWindow(10, 5, 30, 10);
  EXPECT_EQ(con.cursorColumn(), 10);
  EXPECT_EQ(con.cursorRow(), 5);
  con.gotoXY(21, 6);
  EXPECT_EQ(con.cursorColumn(), 30);
  EXPECT_EQ(con.cursorRow(), 10);
  con.gotoXY(22, 1);
  EXPECT_EQ(con.cursorColumn(), 30);
}

TEST(TextConsole, RejectsWindowsThatDoNotFit) {
  TextConsole con;
  con.setWindow(1, 1, 80, 24);
  // In order: left below 1, right past 80, bottom past 25, left beyond right, top beyond bottom. A
  // refused window must leave the earlier one whole, with no edge changed.
  const int bad[][4] = {{0, 1, 80, 24}, {1, 1, 81, 24}, {1, 1, 80, 26}, {10, 1, 9, 24}, {1, 10, 80, 9}};
  for (const auto& w : bad) {
    con.setWindow(w[0], w[1], w[2], w[3]);
    EXPECT_EQ(con.window().right, 80);
    EXPECT_EQ(con.window().bottom, 24);
    EXPECT_EQ(con.window().left, 1);
    EXPECT_EQ(con.window().top, 1);
  }
}

TEST(TextConsole, ClearsWindowAndToEndOfLineInTheCurrentAttribute) {
  TextConsole con;
  for (int row = 1; row <= 25; ++row) con.write(std::string(80, 'x'));  // fills, last write scrolls
  con.setWindow(1, 20, 80, 24);
  con.setTextAttr(0x1F);
  con.clearWindow();
  EXPECT_EQ(con.cell(1, 20), (Cell{' ', 0x1F}));
  EXPECT_EQ(con.cell(80, 24), (Cell{' ', 0x1F}));
  EXPECT_EQ(con.cell(80, 19).ch, 'x');
  EXPECT_EQ(con.cell(1, 25).ch, ' ');  // scrolled in
  EXPECT_EQ(con.whereX(), 1);
  EXPECT_EQ(con.whereY(), 1);

  // Row 3 still holds x because only rows 20 to 24 were cleared. The narrower window shows that
  // clearing stops at its right edge, column 40, and not at the screen's.
  con.setWindow(1, 1, 40, 25);
  con.gotoXY(38, 3);
  con.setTextAttr(0x40);
  con.clearEol();
  EXPECT_EQ(con.cell(37, 3).ch, 'x');
  EXPECT_EQ(con.cell(38, 3), (Cell{' ', 0x40}));
  EXPECT_EQ(con.cell(40, 3), (Cell{' ', 0x40}));
  EXPECT_EQ(con.cell(41, 3).ch, 'x');
  EXPECT_EQ(con.whereX(), 38);
}

TEST(TextConsole, ForegroundAndBackgroundKeepTheOtherBits) {
  struct Case {
    std::uint8_t start;
    int fore, back;  // -1: not set
    std::uint8_t attr;
  };
  // Foreground 30 on 0x17: the low four bits give 0x0E, blink adds 0x80 and the background 0x10
  // stays, making 0x9E. Background 15 is cut to 7, so the blink bit is not set by accident.
  const Case cases[] = {
      {0x07, 14, -1, 0x0E},
      {0x17, 30, -1, 0x9E},  // 16 and above: blink plus the low four bits
      {0x9E, 3, -1, 0x13},   // a plain colour stops the blink
      {0x9E, -1, 4, 0xCE},
      {0x0E, -1, 15, 0x7E},  // background only takes three bits
  };
  for (const auto& c : cases) {
    TextConsole con;
    con.setTextAttr(c.start);
    if (c.fore >= 0) con.setForeground(static_cast<std::uint8_t>(c.fore));
    if (c.back >= 0) con.setBackground(static_cast<std::uint8_t>(c.back));
    EXPECT_EQ(con.textAttr(), c.attr) << int(c.start) << " " << c.fore << " " << c.back;
  }
}

TEST(TextConsole, CursorHiddenByShapeOrSwitch) {
  TextConsole con;
  con.setCursorShape(TextConsole::hiddenShape, 0);
  EXPECT_FALSE(con.cursorVisible());
  con.setCursorShape(6, 7);
  EXPECT_TRUE(con.cursorVisible());
  con.setCursorVisible(false);
  EXPECT_FALSE(con.cursorVisible());
}

TEST(TextConsole, OutOfRangeCellAccessIsHarmless) {
  TextConsole con;
  con.putCell(0, 1, Cell{'X', 0x4F});
  con.putCell(81, 25, Cell{'X', 0x4F});
  con.putCell(1, 26, Cell{'X', 0x4F});
  EXPECT_EQ(con.cell(0, 1), Cell{});
  EXPECT_EQ(con.cell(80, 26), Cell{});
  EXPECT_EQ(con.rowText(26), "");
  // The rows next to the refused positions are read whole, to show that no write spilled into a
  // neighbouring cell.
  EXPECT_EQ(con.rowText(1), std::string(80, ' '));
  EXPECT_EQ(con.rowText(25), std::string(80, ' '));
}

}  // namespace
}  // namespace bh
