// One terminal driven by ncursesw, opened on a terminal device of our own
// choosing (never assumed to be stdin/stdout, which may carry the caller).
// TerminalView draws on it and TerminalKeyboard reads from it.
//
//   auto term = NcursesTerminal::open("/dev/tty");   // nullptr: no terminal
//   if (term) {
//     TerminalView view(*term);
//     TerminalKeyboard keys(*term);
//     int fd = term->inputFd();                       // poll this for keys
//   }
//
// The terminal is put in raw mode (Ctrl-C arrives as key 3, as the door's own
// keyboard had it), no echo, keypad and non-blocking input. The destructor
// restores the terminal. Opening switches the process's character-type
// locale to UTF-8 when it is not already, so that CP437 glyphs can be drawn.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct screen;

namespace bh {

// The key codes, beyond curses' own, that a terminal's numeric keypad gives
// in application mode (ESC O p .. ESC O y): keypadDigitCode + n is digit n.
inline constexpr int keypadDigitCode = 0x1000;

// The process's controlling terminal: the local screen when standard I/O may
// carry the caller, and the monitor's.
inline constexpr const char* controllingTerminal = "/dev/tty";

// How many colours a terminal can show in cells.
enum class ColourDepth { none, eight, sixteen };

class NcursesTerminal {
 public:
  // Opens the terminal device at path for reading and writing. termType names
  // the terminfo entry; empty means $TERM. nullptr when the device cannot be
  // opened or is not a terminal, or the terminal type is unknown.
  static std::unique_ptr<NcursesTerminal> open(const std::string& path, const std::string& termType = "");
  // The same on a terminal already open; fd is duplicated, not taken over.
  static std::unique_ptr<NcursesTerminal> openFd(int fd, const std::string& termType = "");

  ~NcursesTerminal();
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  // Makes this the terminal that ncurses calls act on.
  void activate();
  int inputFd() const { return inputFd_; }
  // The terminal's size as curses last learned it (after a resize, once the
  // keyboard has read the resize).
  int rows() const;
  int columns() const;
  ColourDepth colourDepth() const { return depth_; }
  bool unicode() const { return unicode_; }

  // Sets the title of a terminal that has one (its status line, or an
  // xterm-like window title), keeping the title it had for putBackTitle().
  // Control characters in the text are left out.
  void setTitle(const std::string& text);
  void putBackTitle();

  // Set when the terminal changed size: the view draws everything again.
  void requestRepaint() { repaint_ = true; }
  bool takeRepaint() {
    bool r = repaint_;
    repaint_ = false;
    return r;
  }

 private:
  NcursesTerminal() = default;
  bool start(int fd, const std::string& termType);

  ::screen* screen_ = nullptr;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  int inputFd_ = -1;
  ColourDepth depth_ = ColourDepth::none;
  bool unicode_ = false;
  bool repaint_ = true;
  bool titled_ = false;
};

}  // namespace bh
