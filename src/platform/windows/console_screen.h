// The sysop's side of the door on the Windows console: the console buffer
// drawn into a screen buffer of its own (so the console's earlier contents
// come back at the end), CP437 shown as its Unicode glyphs, the PC's colours
// as the console's, which share their bit layout (the blink bit is dropped:
// the console has no blink), and the cursor as the console buffer has it.
// Keys come from the console's input events, delivered as the PC BIOS
// delivers them (see keyboard.h). With no console (a door started hidden)
// there is no screen and no keys: the door runs headless.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/console_view.h"
#include "platform/keyboard.h"
#include "platform/text_console.h"

namespace bh::win {

// One key-down event as the BIOS would give it: up to two bytes (0 and a
// scan code for a function or cursor key); count 0 for a key without a code.
struct PcKey {
  int count = 0;
  std::uint8_t bytes[2] = {0, 0};
};
// character: the event's Unicode character (0 for none); virtualKey its key.
PcKey pcKeyOf(char32_t character, std::uint16_t virtualKey);

// The console attribute for a PC attribute (foreground, background; no blink).
std::uint16_t consoleAttributeOf(std::uint8_t pcAttribute);

class ConsoleScreen : public ConsoleView, public Keyboard {
 public:
  // callerOnStandardIo tells whether the caller's link is standard I/O; the
  // console is opened on first use, once the link is known, and is left to
  // the caller when his standard I/O is this console.
  explicit ConsoleScreen(std::function<bool()> callerOnStandardIo);
  ~ConsoleScreen() override;
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;

  void present(const TextConsole& console) override;
  bool hasScreen() override {
    decide();
    return screen_ != nullptr;
  }
  bool keyPressed() override;
  std::uint8_t readKey() override;
  // Set while input events wait (a HANDLE); null without a console.
  void* inputEvent() {
    decide();
    return input_;
  }
  // The door has ended: the console's own screen is back, with the door's
  // last screen written on it as text, so the sysop still reads it.
  void leave(const TextConsole& console);

 private:
  void decide();
  void takeEvents();

  std::function<bool()> callerOnStandardIo_;
  bool decided_ = false;
  void* input_ = nullptr;    // CONIN$
  void* original_ = nullptr; // CONOUT$, the screen that was there
  void* screen_ = nullptr;   // the door's own screen buffer
  unsigned long inputMode_ = 0;
  std::array<Cell, TextConsole::columns * TextConsole::rows> drawn_{};
  bool drawnValid_ = false;
  int cursorShown_ = -1;
  std::deque<std::uint8_t> pending_;
};

}  // namespace bh::win
