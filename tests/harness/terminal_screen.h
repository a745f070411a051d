// A terminal a test reads back: libvterm fed the bytes a program sent, with
// its cells as characters and PC-style colours. For the caller's side the
// bytes are CP437, shown as a BBS terminal shows them (the PC glyphs at 1-31
// included); for the local console they are what ncurses wrote in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/links/utf8_codec.h"

struct VTerm;
struct VTermScreen;

namespace bh::harness {

struct ScreenCell {
  char32_t ch = U' ';
  int fore = 7;  // 0..15 in ANSI colour order, bright as 8..15
  int back = 0;  // 0..7
  bool blink = false;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

class TerminalScreen {
 public:
  enum class Charset { cp437, utf8 };
  TerminalScreen(int rows, int columns, Charset charset);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  void feed(std::string_view bytes);
  // The colours the terminal shows where none was asked for, or after a
  // reset (xterm's own are black on white); light grey on black unless set.
  void setDefaultColours(int fore, int back) {
    defaultFore_ = fore;
    defaultBack_ = back;
  }
  // What the terminal would send back for the requests fed to it (its
  // cursor position for ESC [ 6 n), taken out.
  std::string takeAnswers();
  // 1-based.
  ScreenCell cell(int column, int row) const;
  // Row text as UTF-8, trailing blanks kept (80 characters).
  std::string rowText(int row) const;
  // The rows first..last, one per line, for failure messages.
  std::string dump(int first, int last) const;
  bool contains(std::string_view utf8) const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_;
  int columns_;
  Charset charset_;
  int defaultFore_ = 7;
  int defaultBack_ = 0;
  Utf8Codec cp437_;  // what a CP437 terminal shows, as UTF-8
  std::string answers_;
};

}  // namespace bh::harness
