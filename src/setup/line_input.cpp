#include "setup/line_input.h"

#include "context.h"
#include "door/io/idle_wait.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/text_console.h"

namespace bh {

namespace {

// A key wakes the wait at once; nothing else is waited for.
constexpr int keyWaitMs = 1000;

std::uint8_t nextLocalKey(Context& ctx, bool& extended) {
  Keyboard& keyboard = ctx.keyboard();
  while (!keyboard.keyPressed()) {
    flushBeforeWait(ctx.keyWait);
    ctx.platform.idle->waitForInput(keyWaitMs);
  }
  std::uint8_t key = keyboard.readKey();
  extended = key == 0;
  if (extended && keyboard.keyPressed()) keyboard.readKey();  // the scan code
  return key;
}

}  // namespace

std::string readLocalLine(Context& ctx, std::size_t maxLength) {
  std::string line;
  TextConsole& console = ctx.console();
  for (;;) {
    bool extended = false;
    std::uint8_t key = nextLocalKey(ctx, extended);
    if (extended) continue;
    if (key == key::enter) break;
    if (key == key::backspace) {
      if (!line.empty()) {
        line.pop_back();
        console.write("\b \b");
      }
      continue;
    }
    if (key < 32 || key == 127 || line.size() >= maxLength) continue;
    line.push_back(static_cast<char>(key));
    console.writeChar(key);
  }
  console.newLine();
  return line;
}

}  // namespace bh
