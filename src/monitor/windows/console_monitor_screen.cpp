// The monitor's screen on Windows: the console the monitor was started in,
// drawn as the door draws its own (a screen buffer of its own, so the
// console's earlier contents come back at the end), the note in the
// console's title (put back at the end). Closing the window or Ctrl-C ends
// the monitor, and its door sees the pipe close: as a detach.
#include <windows.h>

#include "monitor/monitor_screen.h"
#include "platform/windows/console_screen.h"
#include "platform/windows/win_text.h"

namespace bh {

namespace {

class ConsoleMonitorScreen : public MonitorScreen {
 public:
  ConsoleMonitorScreen() : console_([] { return false; }) {
    wchar_t title[1024];
    const DWORD n = GetConsoleTitleW(title, 1024);
    title_.assign(title, n);
  }
  ~ConsoleMonitorScreen() override { SetConsoleTitleW(title_.c_str()); }
  ConsoleMonitorScreen(const ConsoleMonitorScreen&) = delete;
  ConsoleMonitorScreen& operator=(const ConsoleMonitorScreen&) = delete;

  bool opened() { return console_.hasScreen(); }

  void present(const TextConsole& console) override { console_.present(console); }
  bool keyPressed() override { return console_.keyPressed(); }
  std::uint8_t readKey() override { return console_.readKey(); }
  void setNote(const std::string& text) override { SetConsoleTitleW(win::widen(text).c_str()); }
  // The screen buffer is made with the node's rows at least.
  int rows() const override { return TextConsole::rows; }
  void watchKeys(Idle& wait) override {
    if (void* input = console_.inputEvent()) wait.addWakeSource(HandleToLong(input), 0, [](short) {});
  }
  bool stopRequested() const override { return false; }

 private:
  win::ConsoleScreen console_;
  std::wstring title_;
};

}  // namespace

std::unique_ptr<MonitorScreen> openMonitorScreen() {
  auto screen = std::make_unique<ConsoleMonitorScreen>();
  if (!screen->opened()) return nullptr;
  return screen;
}

}  // namespace bh
