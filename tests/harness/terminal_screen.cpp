/*
 * Turns the bytes a program sent into cells a test can compare. Fed bytes go into a libvterm
 * terminal, which keeps the screen and queues its replies until they are taken. Each reading goes
 * through the one cell lookup, so row text, dumps and searches agree on what a blank is.
 */
#include "harness/terminal_screen.h"

#include <vterm.h>

#include "platform/cp437.h"

namespace bh::harness {

namespace {

int colourIndex(const VTermColor& c, bool isFore, bool bold, int defaultColour) {
  // Bold brightens only a foreground below 8: red 1 becomes 9. A direct RGB colour has no index
  // and gives -1.
  if (isFore && VTERM_COLOR_IS_DEFAULT_FG(&c)) return bold && defaultColour < 8 ? defaultColour + 8 : defaultColour;
  if (!isFore && VTERM_COLOR_IS_DEFAULT_BG(&c)) return defaultColour;
  if (!VTERM_COLOR_IS_INDEXED(&c)) return -1;
  int index = c.indexed.idx;
  if (isFore && bold && index < 8) index += 8;
  return index;
}

}  // namespace

TerminalScreen::TerminalScreen(int rows, int columns, Charset charset)
    : rows_(rows), columns_(columns), charset_(charset) {
  vt_ = vterm_new(rows, columns);
  // Always UTF-8, as CP437 input is converted before it gets here.
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(
      vt_, [](const char* bytes, std::size_t size, void* self) {
        // libvterm keeps this object's address, so the object must stay where it was built.
        static_cast<TerminalScreen*>(self)->answers_.append(bytes, size);
      },
      this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

TerminalScreen::~TerminalScreen() { vterm_free(vt_); }

void TerminalScreen::feed(std::string_view bytes) {
  if (charset_ == Charset::cp437) {
    std::string shown;
    cp437_.encode(bytes, shown);
    vterm_input_write(vt_, shown.data(), shown.size());
  } else {
    vterm_input_write(vt_, bytes.data(), bytes.size());
  }
}

std::string TerminalScreen::takeAnswers() {
  std::string a = std::move(answers_);
  // A moved-from string has no promised content, so it is emptied explicitly.
  answers_.clear();
  return a;
}

ScreenCell TerminalScreen::cell(int column, int row) const {
  VTermScreenCell c{};
  ScreenCell out;
  // Row 1, column 1 is libvterm's 0, 0; a position off the screen gives the default blank cell.
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c)) return out;
  // An erased cell holds 0 and reads as a space, so it equals a written one.
  out.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  const bool bold = c.attrs.bold != 0;
  VTermColor fg = c.fg, bg = c.bg;
  if (c.attrs.reverse) std::swap(fg, bg);
  out.fore = colourIndex(fg, true, bold, c.attrs.reverse ? defaultBack_ : defaultFore_);
  out.back = colourIndex(bg, false, false, c.attrs.reverse ? defaultFore_ : defaultBack_);
  out.blink = c.attrs.blink != 0;
  return out;
}

std::string TerminalScreen::rowText(int row) const {
  std::string text;
  for (int col = 1; col <= columns_; ++col) appendUtf8(text, cell(col, row).ch);
  return text;
}

std::string TerminalScreen::dump(int first, int last) const {
  std::string out;
  for (int row = first; row <= last; ++row) {
    std::string text = rowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += std::to_string(row) + (row < 10 ? " |" : "|") + text + "\n";
  }
  return out;
}

bool TerminalScreen::contains(std::string_view utf8) const {
  // Rows are searched one by one, so text wrapped onto the next row is not found.
  for (int row = 1; row <= rows_; ++row)
    if (rowText(row).find(utf8) != std::string::npos) return true;
  return false;
}

}  // namespace bh::harness
