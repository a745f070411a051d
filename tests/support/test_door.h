// A run's context wired to test doubles: the console buffer with a view that
// draws nothing but counts as the sysop's screen (view.screen = false for a
// door without one), a
// scripted keyboard, a test clock, in-memory files and session log, an idle
// wait that returns at once, a fake DOS and a serial layer that records what
// the caller is sent.
#pragma once

#include <string>

#include "context.h"
#include "game/game_state.h"
#include "platform/console_view.h"
#include "platform/text_console.h"
#include "records/records_state.h"
#include "support/fake_dos.h"
#include "support/fake_serial.h"
#include "support/memory_files.h"
#include "support/memory_log.h"
#include "support/scripted_keyboard.h"
#include "support/test_clock.h"
#include "support/test_idle.h"

namespace bh {

// Thrown from a test's keyboard when its key script runs dry, so a run that
// would wait for one more key ends instead of hanging.
struct ScriptEnded {};

class TestView : public ConsoleView {
 public:
  void present(const TextConsole&) override {}
  bool hasScreen() override { return screen; }
  bool screen = true;
};

struct TestDoor {
  TextConsole console;
  TestView view;
  ScriptedKeyboard keyboard;
  TestClock clock;
  MemoryFileSystem files;
  MemoryLogFile log;
  TestIdle idle;
  FakeDos dos;
  FakeSerial serial;
  Context ctx;

  TestDoor() {
    ctx.platform.console = &console;
    ctx.platform.view = &view;
    ctx.platform.keyboard = &keyboard;
    ctx.platform.clock = &clock;
    ctx.platform.files = &files;
    ctx.platform.log = &log;
    ctx.platform.idle = &idle;
    ctx.platform.dos = &dos;
    ctx.platform.serial = &serial;
  }
  TestDoor(const TestDoor&) = delete;
  TestDoor& operator=(const TestDoor&) = delete;

  // A door with a caller on the line (not local mode).
  static void remote(TestDoor& d) { d.ctx.door.localMode = false; }
};

// A console row (1-based) as the caller reads it: without its trailing blanks.
inline std::string trimmedRow(TestDoor& d, int row) {
  std::string text = d.console.rowText(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace bh
