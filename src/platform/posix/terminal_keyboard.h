// Keys typed on an ncurses terminal, delivered as the PC BIOS delivers them
// (see keyboard.h). Reading never blocks; keyPressed() consumes nothing.
//
//   TerminalKeyboard keys(*terminal);   // see ncurses_terminal.h
//   poll keys.inputFd() for readability, then keys.readKey() until 0
#pragma once

#include <cstdint>
#include <deque>

#include "platform/keyboard.h"
#include "platform/posix/ncurses_terminal.h"

namespace bh {

// What one key from curses becomes: up to two bytes (0 and a scan code for
// an extended key); count 0 for a key the PC keyboard has no code for.
struct PcKey {
  int count = 0;
  std::uint8_t bytes[2] = {0, 0};
};
// functionKey: curses reported a key code (KEY_...) rather than a character.
// A character beyond ASCII is given its CP437 code when it has one.
PcKey decodeKey(bool functionKey, std::uint32_t key);

class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(NcursesTerminal& terminal) : terminal_(terminal) {}
  bool keyPressed() override;
  std::uint8_t readKey() override;
  int inputFd() const { return terminal_.inputFd(); }

 private:
  void poll();

  NcursesTerminal& terminal_;
  std::deque<std::uint8_t> pending_;
};

}  // namespace bh
