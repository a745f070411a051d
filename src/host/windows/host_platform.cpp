// The platform's side on Windows: the wait on the console's input, the
// caller's link and the stop event, and the sysop's view and keyboard on the
// Windows console (none when the door was started without one).
#include <windows.h>

#include "context.h"
#include "host/host_side.h"
#include "platform/windows/console_screen.h"
#include "platform/windows/handle_link.h"
#include "platform/windows/stop_requests.h"
#include "platform/windows/wait_idle.h"
#include "platform/windows/win_text.h"

namespace bh {

namespace {

class WindowsSide : public HostSide {
 public:
  explicit WindowsSide(Context& ctx)
      : local_([&ctx] { return ctx.link.link.kind() == LinkAddress::Kind::stdio; }) {
    win::winsockReady();
  }
  Idle& wait() override { return wait_; }
  ConsoleView& view() override { return local_; }
  Keyboard& keyboard() override { return local_; }
  bool screenExpected() override { return local_.hasScreen(); }
  void watch(CallerLink& connection) override;
  void leave(const TextConsole& console) override { local_.leave(console); }

 private:
  win::WaitIdle wait_;
  win::ConsoleScreen local_;
};

void WindowsSide::watch(CallerLink& connection) {
  wait_.watchOnce(win::stopEvent());
  wait_.watchConsole([this] { return local_.inputEvent(); });
  wait_.watchConnection(&connection, [&connection]() -> void* {
    auto* link = dynamic_cast<win::HandleLink*>(connection.opened());
    return link != nullptr ? link->readyEvent() : nullptr;
  });
}

}  // namespace

std::unique_ptr<HostSide> makeHostSide(Context& ctx) { return std::make_unique<WindowsSide>(ctx); }

// GetConsoleMode fails on a file or a pipe, so its success is the test; the mode it fetches is not
// used.
bool startedFromTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

}  // namespace bh
