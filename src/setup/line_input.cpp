/*
 * Reads a line typed at the local keyboard, echoing what it accepts, until ENTER ends it; keys
 * come one at a time from a helper that waits and flags the two-part ones to be skipped.
 */
#include "setup/line_input.h"

#include "door/io/idle_wait.h"
#include "door/io/key_wait.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/text_console.h"

namespace bh {

namespace {

// A key wakes the wait at once; nothing else is waited for.
constexpr int keyWaitMs = 1000;

std::uint8_t nextLocalKey(KeyWait& wait, bool& extended) {
  Keyboard& keyboard = wait.keyboard();
  while (!keyboard.keyPressed()) {
    flushBeforeWait(wait);
    // Running out of time is no error: the loop tests the keyboard again.
    wait.idle->waitForInput(keyWaitMs);
  }
  std::uint8_t key = keyboard.readKey();
  extended = key == 0;
  // Left unread, it would pass for typing: the up arrow's 72 would enter "H".
  if (extended && keyboard.keyPressed()) keyboard.readKey();  // the scan code
  return key;
}

}  // namespace

std::string readLocalLine(KeyWait& wait, std::size_t maxLength) {
  std::string line;
  TextConsole& console = wait.screen.console();
  for (;;) {
    bool extended = false;
    std::uint8_t key = nextLocalKey(wait, extended);
    if (extended) continue;
    if (key == key::enter) break;
    if (key == key::backspace) {
      if (!line.empty()) {
        line.pop_back();
        console.write("\b \b");
      }
      continue;
    }
    // A full line drops further characters without echo, yet ENTER and backspace, tested earlier,
    // still work.
    if (key < 32 || key == 127 || line.size() >= maxLength) continue;
    line.push_back(static_cast<char>(key));
    console.writeChar(key);
  }
  console.newLine();
  return line;
}

}  // namespace bh
