// The platform a run of the door has, on every platform alike: the console
// buffer, the sysop's view and keyboard on the local console (none when
// there is none), the system clock, the current directory as the DOS file
// system, the idle wait, the DOS services, the monitor, the session log, and
// the serial stack on the caller's link; what differs is each platform's
// side (host_side.h). Building it wires ctx.platform; it must outlive the
// run. It is where the program is wired together, so it sits above the
// layers it joins.
#pragma once

#include <memory>

#include "host/host_side.h"
#include "platform/host_files.h"
#include "platform/host_log_file.h"
#include "platform/linux_dos.h"
#include "platform/links/caller_link.h"
#include "platform/monitor_server.h"
#include "platform/system_clock.h"
#include "platform/text_console.h"

namespace bh {

struct Context;
struct SerialStack;

// The idle wait, after which the emulated PC takes in what the caller's line
// delivered, so the driver's interrupt sees the keys.
class ServicedIdle : public Idle {
 public:
  explicit ServicedIdle(Idle& wait) : wait_(wait) {}
  void serve(SerialStack* stack) { stack_ = stack; }
  void waitForInput(int maxMs) override;
  int addWakeSource(int fd, short events, WakeHandler handler) override {
    return wait_.addWakeSource(fd, events, std::move(handler));
  }
  void removeWakeSource(int id) override { wait_.removeWakeSource(id); }
  void setWakeEvents(int id, short events) override { wait_.setWakeEvents(id, events); }
  bool pauseServingSources(int ms) override { return wait_.pauseServingSources(ms); }

 private:
  Idle& wait_;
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
  HostFileSystem files_;  // rooted at the current directory, by its full path
  std::unique_ptr<HostSide> side_;
  ServicedIdle idle_{side_->wait()};
  LinuxDos dos_;  // on Windows it answers as no DOS: the door finds no multitasker
  MonitorServer monitor_{console_, idle_};
  MonitorKeyboard keys_{side_->keyboard(), monitor_};
  CallerLink connection_;
  HostLogFile log_;
  std::unique_ptr<SerialStack> serial_;
};

}  // namespace bh
