// The console buffer drawn on an ncurses terminal: CP437 as Unicode glyphs,
// the PC's 16 colours on 8 backgrounds, blink, and the hardware cursor as the
// console has it. Only cells that changed since the last present are drawn.
//
//   TerminalView view(*terminal);   // see ncurses_terminal.h
//   view.present(console);          // whenever the screen should catch up
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/console_view.h"
#include "platform/posix/ncurses_terminal.h"
#include "platform/text_console.h"

namespace bh {

// PC colour 0..15 as a curses colour number (bright ones as 8..15).
int cursesColourOf(int pcColour);
// The colour pair for a foreground 0..15 and background 0..7; pair 0 is grey
// on black. With eight colours the bright foregrounds share their base pair.
int colourPairOf(int fore, int back, ColourDepth depth);

// How one cell is shown.
struct CellLook {
  char32_t glyph = U' ';
  int pair = 0;
  bool bold = false;   // bright colour on a terminal of eight colours
  bool blink = false;
  bool reverse = false;  // a background on a terminal without colours
  friend bool operator==(const CellLook&, const CellLook&) = default;
};
CellLook lookOf(Cell cell, ColourDepth depth, bool unicode);

// The cells last drawn, to find the ones that changed.
class DrawnScreen {
 public:
  // Calls draw(column, row, cell) for every cell of the console that differs
  // from the last drawn copy (every cell after forget() and at first) and
  // takes the console's cells as drawn. Returns how many were drawn.
  template <class Draw>
  int update(const TextConsole& console, Draw&& draw) {
    int drawn = 0;
    for (int row = 1; row <= TextConsole::rows; ++row) {
      for (int column = 1; column <= TextConsole::columns; ++column) {
        Cell c = console.cell(column, row);
        Cell& last = cells_[static_cast<std::size_t>((row - 1) * TextConsole::columns + column - 1)];
        if (valid_ && last == c) continue;
        last = c;
        draw(column, row, c);
        ++drawn;
      }
    }
    valid_ = true;
    return drawn;
  }
  void forget() { valid_ = false; }

 private:
  std::array<Cell, TextConsole::columns * TextConsole::rows> cells_{};
  bool valid_ = false;
};

class TerminalView : public ConsoleView {
 public:
  explicit TerminalView(NcursesTerminal& terminal) : terminal_(terminal) {}
  void present(const TextConsole& console) override;
  bool hasScreen() override { return true; }
  // A line of the viewer's own, drawn below the console's rows where the
  // terminal has room for it; never part of the console.
  void setFooter(std::string text) { footer_ = std::move(text); }
  // The terminal shows all of the console's rows.
  bool showsEveryRow() const { return terminal_.rows() >= TextConsole::rows; }
  // Cells drawn by the last present.
  int lastDrawn() const { return lastDrawn_; }

 private:
  NcursesTerminal& terminal_;
  DrawnScreen drawn_;
  int cursorShown_ = -1;  // curses cursor state last set; -1 not yet
  int lastDrawn_ = 0;
  std::string footer_;
};

}  // namespace bh
