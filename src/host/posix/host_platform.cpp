/*
 * Supplies the POSIX wait and the sysop's screen and keys. PosixSide owns both the poll wait and
 * the LocalTerminal, which opens the controlling terminal when first asked for a picture or a key
 * and then adds its input to that wait. If the terminal cannot be opened or is the caller's own,
 * the view shows nothing and no key arrives. At the end leave closes curses and writes the last
 * screen as text.
 */
#include "host/posix/host_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "context.h"
#include "host/host_side.h"
#include "platform/cp437.h"
#include "platform/links/hangup_signals.h"
#include "platform/posix/login_records.h"
#include "platform/posix/ncurses_terminal.h"
#include "platform/posix/terminal_keyboard.h"
#include "platform/posix/terminal_view.h"
#include "platform/posix/wake_slice.h"

namespace bh {

namespace {

// The POSIX side: the poll() wait and the controlling terminal.
class PosixSide : public HostSide {
 public:
  explicit PosixSide(Context& ctx) : local_(ctx, poll_) {
    requestShortWakeSlice();  // the door's thread: answers a key soon after it wakes
  }
  Idle& wait() override { return poll_; }
  ConsoleView& view() override { return local_; }
  Keyboard& keyboard() override { return local_; }
  bool screenExpected() override { return local_.screenExpected(); }
  void watch(CallerLink& connection) override;
  void leave(const TextConsole& console) override { local_.leave(console); }

 private:
  // Declared before local_, which keeps a reference to it: built first and destroyed last.
  PollIdle poll_;
  LocalTerminal local_;
};

void PosixSide::watch(CallerLink& connection) {
  // A signal that asks the door to stop ends the wait it came before or in.
  if (const int fd = hangUpWakeDescriptor(); fd >= 0) {
    poll_.addWakeSource(fd, POLLIN, [fd](short) {
      char drained[64];
      // Emptied completely, or the descriptor would stay readable and end later waits at once. The
      // loop stops when read gives nothing or fails, so the descriptor must not block.
      while (read(fd, drained, sizeof drained) > 0) {
      }
    });
  }
  poll_.watchConnection(&connection);
}

}  // namespace

// isatty accepts any terminal; tcgetsid succeeds only on the process's controlling one.
bool isControllingTerminal(int fd) { return isatty(fd) && tcgetsid(fd) != -1; }

bool startedFromTerminal() { return isatty(STDIN_FILENO) != 0; }

LocalTerminal::LocalTerminal(Context& ctx, PollIdle& idle) : ctx_(ctx), idle_(idle) {}

// Defined here because the unique_ptr members need their complete types, which the header only
// declares.
LocalTerminal::~LocalTerminal() = default;

bool LocalTerminal::callersTerminal() const {
  return ctx_.link.link.kind() == LinkAddress::Kind::stdio && (isControllingTerminal(STDIN_FILENO) || isControllingTerminal(STDOUT_FILENO));
}

void LocalTerminal::decide() {
  if (decided_) return;
  // Set before the attempt, so a failure is final too and is not retried at each key poll.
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
  // The keyboard and view were built on the terminal, so they go first. decided_ stays true, so
  // later calls find no terminal and do not open it again.
  keys_.reset();
  view_.reset();
  terminal_.reset();
  const int fd = open(controllingTerminal, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  // Blank rows at the bottom are dropped, those between are kept: text in rows 1 and 5 alone gives
  // five lines, a blank screen none.
  int lastRow = TextConsole::rows;
  while (lastRow > 0 && console.rowText(lastRow).find_first_not_of(' ') == std::string::npos) --lastRow;
  std::string text;
  for (int row = 1; row <= lastRow; ++row) {
    std::string line = console.rowText(row);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    text += cp437ToUtf8(line);
    text += "\r\n";
  }
  // write may take only part of the text, so the rest is sent from where it stopped.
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
  // Once decided, the real outcome counts; before that, a trial open stands in for it without
  // starting curses.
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

// 0 when there is no local keyboard.
std::uint8_t LocalTerminal::readKey() {
  decide();
  return keys_ != nullptr ? keys_->readKey() : 0;
}

std::unique_ptr<HostSide> makeHostSide(Context& ctx) { return std::make_unique<PosixSide>(ctx); }

}  // namespace bh
