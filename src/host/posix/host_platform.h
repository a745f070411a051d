// The platform a run of the door has on Linux: the console buffer, the
// sysop's view and keyboard on the controlling terminal, the system clock,
// the current directory as the DOS file system, the idle wait, the DOS
// services, and the serial stack on the caller's link. Building it wires
// ctx.platform; it must outlive the run. It is where the program is wired
// together, so it sits above the layers it joins.
//
// The local terminal is decided on first use, once the link is known: it is
// /dev/tty when there is one, unless the caller is on standard input and
// output and that is the same terminal, so nothing of the local console
// reaches the caller and the caller's keys never arrive twice. Without it the
// console runs headless and there are no local keys.
#pragma once

#include <memory>

#include "platform/console_view.h"
#include "platform/idle.h"
#include "platform/host_files.h"
#include "platform/host_log_file.h"
#include "platform/keyboard.h"
#include "platform/linux_dos.h"
#include "platform/links/caller_link.h"
#include "platform/monitor_server.h"
#include "platform/posix/poll_idle.h"
#include "platform/system_clock.h"
#include "platform/text_console.h"

namespace bh {

struct Context;
class NcursesTerminal;
class TerminalView;
class TerminalKeyboard;
struct SerialStack;

// The sysop's side of the console, opened on first use.
class LocalTerminal : public ConsoleView, public Keyboard {
 public:
  LocalTerminal(Context& ctx, PollIdle& idle);
  ~LocalTerminal() override;

  void present(const TextConsole& console) override;
  bool keyPressed() override;
  std::uint8_t readKey() override;
  // The sysop has a screen here (decided on first use, as for the view).
  bool hasScreen() override;
  bool loginTerminal() override;
  bool callerOnLoginTerminal() override;
  // The same without deciding: before the first use (the caller's link may
  // not be known yet) what the decision would be, without starting curses.
  bool screenExpected() const;
  // The door has ended: the terminal is given back, and the console's last
  // screen is written on it as plain text, so the sysop still reads what
  // the door said last (its closing picture, why it ended), as a DOS screen
  // kept it after the program was gone.
  void leave(const TextConsole& console);

 private:
  void decide();
  // The caller is on standard I/O and that is this terminal.
  bool callersTerminal() const;

  Context& ctx_;
  PollIdle& idle_;
  bool decided_ = false;
  std::unique_ptr<NcursesTerminal> terminal_;
  std::unique_ptr<TerminalView> view_;
  std::unique_ptr<TerminalKeyboard> keys_;
};

// True when fd is this process's controlling terminal (what /dev/tty opens).
bool isControllingTerminal(int fd);

// Standard input is a terminal: a person started the program by hand, not a
// BBS or a door server.
bool startedFromTerminal();

// The idle wait, after which the emulated PC takes in what the caller's line
// delivered, so the driver's interrupt sees the keys.
class ServicedIdle : public Idle {
 public:
  explicit ServicedIdle(PollIdle& wait) : wait_(wait) {}
  void serve(SerialStack* stack) { stack_ = stack; }
  void waitForInput(int maxMs) override;
  int addWakeSource(int fd, short events, WakeHandler handler) override {
    return wait_.addWakeSource(fd, events, std::move(handler));
  }
  void removeWakeSource(int id) override { wait_.removeWakeSource(id); }
  void setWakeEvents(int id, short events) override { wait_.setWakeEvents(id, events); }
  bool pauseServingSources(int ms) override { return wait_.pauseServingSources(ms); }

 private:
  PollIdle& wait_;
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
  PollIdle poll_;
  ServicedIdle idle_{poll_};
  LinuxDos dos_;
  LocalTerminal local_;
  MonitorServer monitor_{console_, idle_};
  MonitorKeyboard keys_{local_, monitor_};
  CallerLink connection_;
  HostLogFile log_;
  std::unique_ptr<SerialStack> serial_;
};

}  // namespace bh
