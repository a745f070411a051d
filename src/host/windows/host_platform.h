// The platform a run of the door has on Windows: the console buffer, the
// sysop's view and keyboard on the Windows console (none when the door was
// started without one), the system clock, the current folder as the DOS file
// system, the idle wait on the console's input, the caller's link and the
// stop event, the DOS services, the sysop's monitors on a named pipe, and
// the serial stack on the caller's link.
// Building it wires ctx.platform; it must outlive the run.
#pragma once

#include <memory>

#include "platform/host_files.h"
#include "platform/host_log_file.h"
#include "platform/linux_dos.h"
#include "platform/links/caller_link.h"
#include "platform/monitor_server.h"
#include "platform/system_clock.h"
#include "platform/text_console.h"
#include "platform/windows/console_screen.h"
#include "platform/windows/wait_idle.h"

namespace bh {

struct Context;
struct SerialStack;

// Standard input is a console: a person started the program by hand.
bool startedFromTerminal();

// The idle wait, after which the emulated PC takes in what the caller's line
// delivered, so the driver's interrupt sees the keys.
class ServicedIdle : public Idle {
 public:
  explicit ServicedIdle(win::WaitIdle& wait) : wait_(wait) {}
  void serve(SerialStack* stack) { stack_ = stack; }
  void waitForInput(int maxMs) override;
  int addWakeSource(int fd, short events, WakeHandler handler) override {
    return wait_.addWakeSource(fd, events, std::move(handler));
  }
  void removeWakeSource(int id) override { wait_.removeWakeSource(id); }
  void setWakeEvents(int id, short events) override { wait_.setWakeEvents(id, events); }

 private:
  win::WaitIdle& wait_;
  SerialStack* stack_ = nullptr;
};

class HostPlatform {
 public:
  explicit HostPlatform(Context& ctx);
  ~HostPlatform();
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

  CallerLink& connection() { return connection_; }

 private:
  TextConsole console_;
  SystemClock clock_;
  HostFileSystem files_;  // rooted at the current folder, by its full path
  win::WaitIdle wait_;
  ServicedIdle idle_{wait_};
  LinuxDos dos_;  // answers as no DOS: the door finds no multitasker
  win::ConsoleScreen local_;
  MonitorServer monitor_{console_, idle_};
  MonitorKeyboard keys_{local_, monitor_};
  CallerLink connection_;
  HostLogFile log_;
  std::unique_ptr<SerialStack> serial_;
};

}  // namespace bh
