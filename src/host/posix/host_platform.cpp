#include "host/posix/host_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "context.h"
#include "door/config/long_options.h"
#include "door/serial/serial_stack.h"
#include "door/io/idle_wait.h"
#include "platform/cp437.h"
#include "platform/posix/login_records.h"
#include "platform/links/hangup_signals.h"
#include "platform/posix/ncurses_terminal.h"
#include "platform/posix/terminal_keyboard.h"
#include "platform/posix/terminal_view.h"
#include "platform/posix/wake_slice.h"

namespace bh {

namespace {

constexpr int linkFailurePauseMs = 3000;

// A link that cannot be opened, on the local console: long enough to be read
// before the door ends, as a driver's failure is.
void tellLinkFailure(Context& ctx, const std::string& failure) {
  if (ctx.platform.console == nullptr) return;
  ctx.console().write(failure);
  ctx.console().newLine();
  if (ctx.platform.clock != nullptr) readingPause(ctx.keyWait, linkFailurePauseMs);
}

// The descriptor an fd:N link puts the caller on; -1 for every other link.
int callerDescriptor(const Context& ctx) {
  return ctx.link.link.kind() == LinkAddress::Kind::descriptor ? ctx.link.link.descriptor() : -1;
}

}  // namespace

bool isControllingTerminal(int fd) { return isatty(fd) && tcgetsid(fd) != -1; }

bool startedFromTerminal() { return isatty(STDIN_FILENO) != 0; }

void ServicedIdle::waitForInput(int maxMs) {
  wait_.waitForInput(maxMs);
  if (stack_ != nullptr) stack_->service();
}

LocalTerminal::LocalTerminal(Context& ctx, PollIdle& idle) : ctx_(ctx), idle_(idle) {}

LocalTerminal::~LocalTerminal() = default;

bool LocalTerminal::callersTerminal() const {
  return ctx_.link.link.kind() == LinkAddress::Kind::stdio && (isControllingTerminal(STDIN_FILENO) || isControllingTerminal(STDOUT_FILENO));
}

void LocalTerminal::decide() {
  if (decided_) return;
  decided_ = true;
  const int fd = open(controllingTerminal, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  if (!callersTerminal()) terminal_ = NcursesTerminal::openFd(fd);
  close(fd);
  if (terminal_ == nullptr) return;
  view_ = std::make_unique<TerminalView>(*terminal_);
  keys_ = std::make_unique<TerminalKeyboard>(*terminal_);
  idle_.watch(terminal_->inputFd());
}

void LocalTerminal::present(const TextConsole& console) {
  decide();
  if (view_ != nullptr) view_->present(console);
}

void LocalTerminal::leave(const TextConsole& console) {
  if (terminal_ == nullptr) return;
  keys_.reset();
  view_.reset();
  terminal_.reset();
  const int fd = open(controllingTerminal, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  int lastRow = TextConsole::rows;
  while (lastRow > 0 && console.rowText(lastRow).find_first_not_of(' ') == std::string::npos) --lastRow;
  std::string text;
  for (int row = 1; row <= lastRow; ++row) {
    std::string line = console.rowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += cp437ToUtf8(line);
    text += "\r\n";
  }
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

bool LocalTerminal::hasScreen() {
  decide();
  return terminal_ != nullptr;
}

bool LocalTerminal::loginTerminal() {
  if (!hasScreen()) return false;
  const int fd = open(controllingTerminal, O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const char* name = ttyname(fd);
  const bool login = name != nullptr && hasLoginRecord(name);
  close(fd);
  return login;
}

bool LocalTerminal::callerOnLoginTerminal() {
  if (ctx_.link.link.kind() != LinkAddress::Kind::stdio) return false;
  const char* name = isatty(STDIN_FILENO) ? ttyname(STDIN_FILENO) : nullptr;
  return name != nullptr && hasLoginRecord(name);
}

bool LocalTerminal::screenExpected() const {
  if (decided_) return terminal_ != nullptr;
  const int fd = open(controllingTerminal, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return !callersTerminal();
}

bool LocalTerminal::keyPressed() {
  decide();
  return keys_ != nullptr && keys_->keyPressed();
}

std::uint8_t LocalTerminal::readKey() {
  decide();
  return keys_ != nullptr ? keys_->readKey() : 0;
}

HostPlatform::HostPlatform(Context& ctx)
    : files_(processFolder()),
      local_(ctx, poll_),
      connection_([&ctx] { return callerLinkOptions(ctx.link, ctx.door); },
                  [&ctx](const std::string& failure) { tellLinkFailure(ctx, failure); }),
      log_([this] { return local_.screenExpected(); }, [&ctx] { return callerDescriptor(ctx); }),
      serial_(makeSerialStack(connection_)) {
  requestShortWakeSlice();  // the door's thread: answers a key soon after it wakes
  Platform& p = ctx.platform;
  p.console = &console_;
  p.view = &local_;
  p.keyboard = &keys_;
  p.clock = &clock_;
  p.files = &files_;
  p.idle = &idle_;
  p.dos = &dos_;
  p.connection = &connection_;
  p.monitor = &monitor_;
  p.log = &log_;
  p.serial = &serial_->dispatcher;
  installHangUpSignals();
  p.stopRequested = hangUpSignalled;
  p.consoleWatched = [this] { return monitor_.monitorCount() > 0; };
  // A signal that asks the door to stop ends the wait it came before or in.
  if (const int fd = hangUpWakeDescriptor(); fd >= 0) {
    poll_.addWakeSource(fd, POLLIN, [fd](short) {
      char drained[64];
      while (read(fd, drained, sizeof drained) > 0) {
      }
    });
  }
  poll_.watchConnection(&connection_);
  idle_.serve(serial_.get());
  p.beforeWait.push_back([this] { local_.present(console_); });
  p.beforeWait.push_back([this] { monitor_.present(); });
  p.beforeWait.push_back([this] { connection_.flush(); });
  ctx.start.multitasker = detectMultitasker(dos_);
}

HostPlatform::~HostPlatform() { local_.leave(console_); }

}  // namespace bh
