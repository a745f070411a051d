/*
 * Each present() asks drawn_ which cells differ from the last drawn copy, turns those into a
 * glyph, a pair and attributes through lookOf, and writes them to stdscr; the cursor state and the
 * footer follow, and a single wrefresh sends everything out. colourPairOf only computes a number,
 * so the curses pairs have to be set up by the same formula.
 */
#include "platform/posix/terminal_view.h"

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include "platform/cp437.h"

namespace bh {

namespace {
// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) in
// curses order.
constexpr std::array<int, 8> cursesBase = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                           COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
constexpr char32_t noGlyph = U'?';
}  // namespace

int cursesColourOf(int pcColour) {
  // Bit 3 is the bright bit: blue, 1, becomes COLOR_BLUE (4), and bright blue, 9, becomes 4 + 8 =
  // 12.
  return cursesBase[static_cast<std::size_t>(pcColour & 7)] + ((pcColour & 8) != 0 ? 8 : 0);
}

// Grey (7) is flipped to 0 so that grey on black is the default pair.
int colourPairOf(int fore, int back, ColourDepth depth) {
  back &= 7;
  // Yellow on blue (14, 1) gives (14 ^ 7) + 16 = 25 here, and (6 ^ 7) + 8 = 9 with eight colours.
  if (depth == ColourDepth::sixteen) return ((fore & 15) ^ 7) + 16 * back;
  return ((fore & 7) ^ 7) + 8 * back;
}

CellLook lookOf(Cell cell, ColourDepth depth, bool unicode) {
  CellLook look;
  char32_t glyph = cp437ToUnicode(cell.ch);
  look.glyph = unicode || glyph < 0x80 ? glyph : noGlyph;
  int fore = cell.attr & 0x0F;
  int back = (cell.attr >> 4) & 7;
  look.blink = (cell.attr & Cell::blinkBit) != 0;
  switch (depth) {
    case ColourDepth::sixteen:
      look.pair = colourPairOf(fore, back, depth);
      break;
    case ColourDepth::eight:
      look.pair = colourPairOf(fore, back, depth);
      look.bold = fore >= 8;
      break;
    case ColourDepth::none:
      look.bold = fore >= 8;
      look.reverse = back != 0;
      break;
  }
  return look;
}

void TerminalView::present(const TextConsole& console) {
  terminal_.activate();
  if (terminal_.takeRepaint()) {
    // Both are needed: forget() makes update hand over every cell, and clearok makes wrefresh
    // repaint the whole screen instead of only what curses believes has changed.
    drawn_.forget();
    clearok(stdscr, TRUE);
  }
  ColourDepth depth = terminal_.colourDepth();
  bool unicode = terminal_.unicode();
  lastDrawn_ = drawn_.update(console, [&](int column, int row, Cell c) {
    CellLook look = lookOf(c, depth, unicode);
    attr_t attrs = (look.bold ? A_BOLD : 0) | (look.blink ? A_BLINK : 0) | (look.reverse ? A_REVERSE : 0);
    wchar_t text[2] = {static_cast<wchar_t>(look.glyph), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, static_cast<short>(look.pair), nullptr);
    // Cells beyond a smaller terminal are not drawn.
    mvwadd_wch(stdscr, row - 1, column - 1, &cc);
  });
  int shown = console.cursorVisible() ? 1 : 0;
  if (shown != cursorShown_) {
    curs_set(shown);
    cursorShown_ = shown;
  }
  if (!footer_.empty() && getmaxy(stdscr) > TextConsole::rows) {
    mvwaddstr(stdscr, TextConsole::rows, 0, footer_.c_str());
    wclrtoeol(stdscr);
  }
  // Comes after the drawing, which moves the curses cursor; the console counts from 1, curses from
  // 0.
  wmove(stdscr, console.cursorRow() - 1, console.cursorColumn() - 1);
  wrefresh(stdscr);
}

}  // namespace bh
