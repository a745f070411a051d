/*
 * Feeds ANSI text to ansiWrite and compares the console cells and cursor it leaves. A table covers
 * single strings, each on a fresh door; the tests after it cover what outlives one call: colour,
 * bold, the saved position and a half-read sequence, all kept in the context. The last test covers
 * the cursor's shape and visibility.
 */
#include "door/io/ansi_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_door.h"

namespace bh {
namespace {

struct CellAt {
  int column, row;
  Cell cell;
};

struct Render {
  const char* name;
  int startX, startY;
  std::string text;
  int x, y;  // cursor afterwards
  // Just the cells listed here are compared, so a row with an empty list checks the cursor alone.
  std::vector<CellAt> cells;
};

constexpr std::uint8_t grey = 0x07;

// An attribute holds the foreground in its low nibble, the background above it and blink in the
// top bit. ANSI and the console number colours differently: 31 is red, console colour 4, so bold
// red on blue (44, console colour 1) is 0x1C. A move that would leave the window is dropped whole,
// not clipped: three to the right from column 79 stays at 79.
const Render renders[] = {
    {"bold yellow, then reset", 1, 1, "\x1b[1;33mW\x1b[0mX", 3, 1, {{1, 1, {'W', 0x0E}}, {2, 1, {'X', grey}}}},
    {"background alone keeps the foreground", 1, 1, "\x1b[1;31m\x1b[44mX", 2, 1, {{1, 1, {'X', 0x1C}}}},
    {"reset with a background", 1, 1, "\x1b[1;31m\x1b[0;44mX", 2, 1, {{1, 1, {'X', 0x17}}}},
    {"reset then bold is white", 1, 1, "\x1b[32;41m\x1b[0;1mX", 2, 1, {{1, 1, {'X', 0x0F}}}},
    {"blink after yellow, then off", 1, 1, "\x1b[1;33m\x1b[5mX\x1b[0mY", 3, 1,
     {{1, 1, {'X', 0x8E}}, {2, 1, {'Y', grey}}}},
    {"no parameter brightens", 1, 1, "\x1b[33m\x1b[mX", 2, 1, {{1, 1, {'X', 0x0E}}}},
    {"three digits read as 12 and 3", 1, 1, "\x1b[32m\x1b[123mX", 2, 1, {{1, 1, {'X', 0x0A}}}},
    {"foreground after blink", 1, 1, "\x1b[5;36mX", 2, 1, {{1, 1, {'X', 0x83}}}},
    {"reset, bold and blink", 1, 1, "\x1b[0;1;5mX", 2, 1, {{1, 1, {'X', 0x8F}}}},
    {"foreground after reset clears the background", 1, 1, "\x1b[44m\x1b[0;35mX", 2, 1, {{1, 1, {'X', 0x05}}}},
    {"position", 1, 1, "\x1b[10;20H", 20, 10, {}},
    {"position f", 1, 1, "\x1b[3;4f", 4, 3, {}},
    {"home", 30, 12, "\x1b[H", 1, 1, {}},
    {"row only", 30, 12, "\x1b[5H", 1, 5, {}},
    {"column only", 30, 12, "\x1b[;7H", 7, 1, {}},
    {"position below the window is not made", 30, 12, "\x1b[25;1H", 30, 12, {}},
    {"right too far", 79, 3, "\x1b[3C", 79, 3, {}},
    {"right by one", 79, 3, "\x1b[C", 80, 3, {}},
    {"left", 10, 3, "\x1b[4D", 6, 3, {}},
    {"left too far", 3, 3, "\x1b[3D", 3, 3, {}},
    {"up", 5, 10, "\x1b[9A", 5, 1, {}},
    {"up too far", 5, 10, "\x1b[10A", 5, 10, {}},
    {"down", 5, 10, "\x1b[B", 5, 11, {}},
    {"down out of the window", 5, 24, "\x1b[B", 5, 24, {}},
    {"save and restore", 5, 6, "\x1b[sabc\r\n\x1b[u", 5, 6, {{5, 6, {'a', grey}}}},
    {"ESC and another letter", 1, 1, "\x1bQX", 3, 1, {{1, 1, {27, grey}}, {2, 1, {'X', grey}}}},
    {"tab from column 1", 1, 1, "\tX", 9, 1, {{7, 1, {' ', grey}}, {8, 1, {'X', grey}}}},
    {"tab from column 8", 8, 1, "\t", 16, 1, {}},
    {"clear to end of line", 1, 1, "abc\x1b[2D\x1b[K", 2, 1, {{1, 1, {'a', grey}}, {2, 1, {' ', grey}}}},
    {"clear screen", 1, 1, "abc\x1b[2J", 1, 1, {{1, 1, {' ', grey}}}},
    {"form feed clears", 1, 1, "abc\x0c" "d", 2, 1, {{1, 1, {'d', grey}}, {2, 1, {' ', grey}}}},
    {"a final without action shows the sequence", 1, 1, "\x1b[5\x0e", 1, 2,
     {{1, 1, {'[', grey}}, {2, 1, {'5', grey}}, {3, 1, {0x0e, grey}}}},
    {"CR ends a sequence, the next starts afresh", 1, 1, "\x1b[1\rX\x1b[33mY", 3, 1,
     {{1, 1, {'X', grey}}, {2, 1, {'Y', 0x06}}}},
    {"control bytes act", 3, 2, "ab\b\x07\r\n", 1, 3, {{3, 2, {'a', grey}}, {4, 2, {'b', grey}}}},
};

TEST(AnsiRender, SequencesLeaveTheseCellsAndCursor) {
  for (const auto& r : renders) {
    SCOPED_TRACE(r.name);
    TestDoor d;
    // The window ends at row 24, which is what makes a move to row 25 or down from row 24 fall
    // outside.
    d.console.setWindow(1, 1, 80, 24);
    d.console.gotoXY(r.startX, r.startY);
    ansiWrite(d.ctx.screen, r.text);
    EXPECT_EQ(d.console.whereX(), r.x);
    EXPECT_EQ(d.console.whereY(), r.y);
    for (const auto& c : r.cells) {
      EXPECT_EQ(d.console.cell(c.column, c.row), c.cell) << c.column << "," << c.row;
    }
  }
}

TEST(AnsiRender, StateCarriesAcrossCallsAndPieces) {
  TestDoor d;
  // The sequence is cut inside a number: 3 and 4 must join to 34, blue, which with bold gives
  // 0x09.
  ansiWrite(d.ctx.screen, "\x1b[1;3");
  ansiWrite(d.ctx.screen, "4mA");
  ansiWrite(d.ctx.screen, "\x1b[sB");
  // The restored position is column 2, so C overwrites B; bold is still on, so red comes out as
  // 0x0C.
  ansiWrite(d.ctx.screen, "\x1b[u\x1b[31mC");
  EXPECT_EQ(d.console.cell(1, 1), (Cell{'A', 0x09}));
  EXPECT_EQ(d.console.cell(2, 1), (Cell{'C', 0x0C}));
}

TEST(AnsiRender, ResetKeepsTheColourAndSavedPosition) {
  TestDoor d;
  ansiWrite(d.ctx.screen, "\x1b[1;32m\x1b[2;3H\x1b[s\x1b[4");  // left inside a sequence
  // The reset drops the unfinished sequence and the bold flag but leaves the console's green and
  // the saved position alone.
  ansiReset(d.ctx.screen);
  EXPECT_FALSE(d.ctx.ansi.inSequence);
  EXPECT_FALSE(d.ctx.ansi.bold);
  ansiWrite(d.ctx.screen, "X\x1b[u\x1b[mY");
  // "4" went with the sequence; Y lands on X at the saved place, brightened
  // green being bright green.
  EXPECT_EQ(d.console.cell(3, 2), (Cell{'Y', 0x0A}));
  EXPECT_EQ(d.console.whereX(), 4);
}

TEST(AnsiRender, OverlongSequenceIsBoundedAndShown) {
  TestDoor d;
  std::string text = "\x1b[" + std::string(400, '9') + "mZ";
  ansiWrite(d.ctx.screen, text);
  EXPECT_FALSE(d.ctx.ansi.inSequence);
  EXPECT_EQ(d.console.cell(1, 1).ch, '[');
  // Of the sequence, 255 characters are shown: three full rows of 80 make 240, and the other 15
  // end at column 15 of row 4.
  EXPECT_EQ(d.console.whereY(), 5);  // 255 characters and a line end, then Z
  EXPECT_EQ(d.console.cell(15, 4).ch, '9');
  EXPECT_EQ(d.console.cell(1, 5).ch, 'Z');
}

TEST(AnsiRender, CursorOffAndOnThroughTheShape) {
  TestDoor d;
  cursorOff(d.ctx.screen);
  EXPECT_FALSE(d.console.cursorVisible());
  EXPECT_EQ(d.console.cursorShapeStart(), 0x20);
  EXPECT_EQ(d.console.cursorShapeEnd(), 0);
  cursorOn(d.ctx.screen);
  EXPECT_TRUE(d.console.cursorVisible());
  EXPECT_EQ(d.console.cursorShapeStart(), 14);  // a VGA's 16-line cell, underline
  EXPECT_EQ(d.console.cursorShapeEnd(), 15);
  EXPECT_EQ(videoKind(d.ctx.screen), 3);
}

}  // namespace
}  // namespace bh
