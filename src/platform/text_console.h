// The PC's 80 x 25 colour text screen as a buffer of cells (CP437 code and
// attribute each), with the console behaviour the door expects: an output
// window, a cursor relative to it, a current attribute with the blink bit, and
// CR, LF, backspace and bell acting as on a DOS console (wrap at the window's
// right edge, scroll inside the window). Nothing here knows how the buffer is
// shown; a ConsoleView draws it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bh {

struct Cell {
  static constexpr std::uint8_t blinkBit = 0x80;
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Absolute, 1-based, inclusive screen coordinates.
struct ConsoleWindow {
  int left = 1, top = 1, right = 80, bottom = 25;
};

class TextConsole {
 public:
  static constexpr int columns = 80;
  static constexpr int rows = 25;

  TextConsole();

  // Output window. Rejected (left unchanged) when it does not fit the screen.
  // Setting a window homes the cursor inside it.
  void setWindow(int left, int top, int right, int bottom);
  ConsoleWindow window() const { return window_; }

  // Cursor, relative to the window (1,1 is its top left). A position outside
  // the window is ignored.
  void gotoXY(int x, int y);
  int whereX() const;
  int whereY() const;
  // Cursor in absolute screen coordinates.
  int cursorColumn() const { return cursorCol_; }
  int cursorRow() const { return cursorRow_; }

  // Text attribute used by writes and clears.
  void setTextAttr(std::uint8_t attr) { attr_ = attr; }
  std::uint8_t textAttr() const { return attr_; }
  // Foreground 0..31: 16 and above set the blink bit and keep the low four bits.
  void setForeground(std::uint8_t colour);
  // Background 0..7 into bits 4-6.
  void setBackground(std::uint8_t colour);

  // Writes at the cursor in the current attribute. CR, LF, BS (8) and BEL (7)
  // act as on a DOS console; every other byte is drawn as its CP437 glyph.
  void write(std::string_view bytes);
  void writeChar(std::uint8_t ch);
  // CR LF.
  void newLine();
  // Clears the window in the current attribute and homes the cursor.
  void clearWindow();
  // Clears from the cursor to the window's right edge; the cursor stays.
  void clearEol();

  // The hardware cursor shows when it is switched on and its shape is not the
  // hidden one.
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }
  bool cursorVisible() const { return cursorVisible_ && (shapeStart_ & hiddenShape) == 0; }
  // Cursor shape in scan lines, as the BIOS takes it (start 0x20 = hidden).
  static constexpr std::uint8_t hiddenShape = 0x20;
  void setCursorShape(std::uint8_t start, std::uint8_t end);
  std::uint8_t cursorShapeStart() const { return shapeStart_; }
  std::uint8_t cursorShapeEnd() const { return shapeEnd_; }

  // 0 monochrome adapter, 1 colour adapter, 2 EGA/VGA with a monochrome
  // display, 3 EGA/VGA with a colour display. This console is a colour VGA.
  int videoKind() const { return 3; }
  // The text mode in force (3 = 80 x 25 colour).
  int videoMode() const { return videoMode_; }
  void setVideoMode(int mode) { videoMode_ = mode; }

  // Absolute, 1-based cell access; out-of-range reads give a blank cell and
  // out-of-range writes are ignored.
  Cell cell(int column, int row) const;
  void putCell(int column, int row, Cell c);
  // The characters of one row (80 bytes), for tests and tools.
  std::string rowText(int row) const;

  // How many bells were rung (BEL written).
  int bellCount() const { return bells_; }

 private:
  void scrollUp();
  void advanceLine();

  std::array<Cell, columns * rows> cells_{};
  ConsoleWindow window_{};
  int cursorCol_ = 1;
  int cursorRow_ = 1;
  std::uint8_t attr_ = 0x07;
  bool cursorVisible_ = true;
  std::uint8_t shapeStart_ = 6;
  std::uint8_t shapeEnd_ = 7;
  int videoMode_ = 3;
  int bells_ = 0;
};

}  // namespace bh
