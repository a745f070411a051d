// The console buffer: absolute cells, a window inside them, and the cursor
// kept in absolute coordinates but always inside the window.
#include "platform/text_console.h"

#include "platform/control_codes.h"

namespace bh {

namespace {

bool onScreen(int column, int row) {
  return column >= 1 && column <= TextConsole::columns && row >= 1 && row <= TextConsole::rows;
}

// Cell (1,1) is index 0 and (80,25) is 1999. There is no range check here, so callers pass only
// positions already known to be on screen.
std::size_t indexOf(int column, int row) {
  return static_cast<std::size_t>((row - 1) * TextConsole::columns + (column - 1));
}
}  // namespace

TextConsole::TextConsole() { cells_.fill(Cell{}); }

void TextConsole::setWindow(int left, int top, int right, int bottom) {
  // Once stored, the window lies on the screen and holds at least one cell; the loops below index
  // cells without checking because of this.
  if (!onScreen(left, top) || !onScreen(right, bottom) || left > right || top > bottom) return;
  window_ = ConsoleWindow{left, top, right, bottom};
  cursorCol_ = left;
  cursorRow_ = top;
}

void TextConsole::gotoXY(int x, int y) {
  // With the window's left edge at 10, x = 3 is column 12.
  int column = window_.left + x - 1;
  int row = window_.top + y - 1;
  if (x < 1 || y < 1 || column > window_.right || row > window_.bottom) return;
  cursorCol_ = column;
  cursorRow_ = row;
}

int TextConsole::whereX() const { return cursorCol_ - window_.left + 1; }
int TextConsole::whereY() const { return cursorRow_ - window_.top + 1; }

void TextConsole::setForeground(std::uint8_t colour) {
  // Colour 20 becomes 0x84: foreground 4 with blink. A colour up to 15 also turns blink off, since
  // only the background bits of the old attribute are kept.
  std::uint8_t fore = colour > 15 ? static_cast<std::uint8_t>((colour & 0x0F) | Cell::blinkBit) : colour;
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | fore);
}

void TextConsole::setBackground(std::uint8_t colour) {
  // The mask 0x8F keeps blink and foreground; a colour above 7 loses its high bits, so 9 sets
  // background 1.
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

void TextConsole::write(std::string_view bytes) {
  for (char c : bytes) writeChar(static_cast<std::uint8_t>(c));
}

void TextConsole::writeChar(std::uint8_t ch) {
  switch (ch) {
    case ascii::carriageReturn:
      cursorCol_ = window_.left;
      return;
    case ascii::lineFeed:
      // The column stays as it was; only a carriage return or newLine() goes back to the left
      // edge.
      advanceLine();
      return;
    case ascii::backspace:
      // Moves the cursor without erasing, and stops at the left edge rather than going up a row.
      if (cursorCol_ > window_.left) --cursorCol_;
      return;
    case ascii::bell:
      ++bells_;
      return;
    default:
      break;
  }
  cells_[indexOf(cursorCol_, cursorRow_)] = Cell{ch, attr_};
  // The wrap happens at once, not at the next character, so filling the window's bottom right cell
  // scrolls it and leaves the cursor at the start of a blank bottom row.
  if (++cursorCol_ > window_.right) {
    cursorCol_ = window_.left;
    advanceLine();
  }
}

void TextConsole::newLine() {
  cursorCol_ = window_.left;
  advanceLine();
}

void TextConsole::advanceLine() {
  if (cursorRow_ < window_.bottom) {
    ++cursorRow_;
  } else {
    scrollUp();
  }
}

void TextConsole::scrollUp() {
  // Rows are copied from the top down, so each is read before it is overwritten. In a window one
  // row high nothing is copied and the row is just blanked.
  for (int row = window_.top; row < window_.bottom; ++row) {
    for (int column = window_.left; column <= window_.right; ++column) {
      cells_[indexOf(column, row)] = cells_[indexOf(column, row + 1)];
    }
  }
  for (int column = window_.left; column <= window_.right; ++column) {
    cells_[indexOf(column, window_.bottom)] = Cell{' ', attr_};
  }
}

void TextConsole::clearWindow() {
  for (int row = window_.top; row <= window_.bottom; ++row) {
    for (int column = window_.left; column <= window_.right; ++column) {
      cells_[indexOf(column, row)] = Cell{' ', attr_};
    }
  }
  cursorCol_ = window_.left;
  cursorRow_ = window_.top;
}

// The cursor never stands past the right edge, so at least the cell under it is cleared.
void TextConsole::clearEol() {
  for (int column = cursorCol_; column <= window_.right; ++column) {
    cells_[indexOf(column, cursorRow_)] = Cell{' ', attr_};
  }
}

void TextConsole::setCursorShape(std::uint8_t start, std::uint8_t end) {
  shapeStart_ = start;
  shapeEnd_ = end;
}

Cell TextConsole::cell(int column, int row) const {
  if (!onScreen(column, row)) return Cell{};
  return cells_[indexOf(column, row)];
}

void TextConsole::putCell(int column, int row, Cell c) {
  if (onScreen(column, row)) cells_[indexOf(column, row)] = c;
}

std::string TextConsole::rowText(int row) const {
  std::string text;
  if (row < 1 || row > rows) return text;
  text.reserve(columns);
  for (int column = 1; column <= columns; ++column) {
    text.push_back(static_cast<char>(cells_[indexOf(column, row)].ch));
  }
  return text;
}

}  // namespace bh
