// A door waiting at a prompt on the real platform: the system clock, the
// poll idle wait, the Linux DOS services, the console buffer, a local
// keyboard fed through a pipe and, for a caller, the whole serial stack over
// a pipe link. Shared by the idle and key-latency benchmarks.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

#include "context.h"
#include "door/serial/serial_stack.h"
#include "platform/console_view.h"
#include "platform/keyboard.h"
#include "platform/linux_dos.h"
#include "platform/posix/fd_link.h"
#include "platform/posix/poll_idle.h"
#include "platform/system_clock.h"
#include "platform/text_console.h"

namespace bench {

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    ::close(read);
    ::close(write);
  }
  // Anything but one byte written ends the program, so a benchmark never waits for the answer to a
  // key that was not sent.
  void send(char c) const {
    if (::write(write, &c, 1) != 1) std::abort();
  }
};

// Local keys from a pipe, read without blocking.
class PipeKeyboard : public bh::Keyboard {
 public:
  // O_NONBLOCK is added to the flags the descriptor already has. Without it the read in fill would
  // stop the door whenever the pipe is empty.
  explicit PipeKeyboard(int fd) : fd_(fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }
  bool keyPressed() override {
    fill();
    return !keys_.empty();
  }
  // Gives 0 when no key is there, instead of waiting for one.
  std::uint8_t readKey() override {
    fill();
    if (keys_.empty()) return 0;
    const std::uint8_t k = keys_.front();
    keys_.pop_front();
    return k;
  }

 private:
  // Reads the pipe only once the queue is empty, at most 64 bytes at a time: of 100 waiting bytes,
  // 36 stay in the pipe until the first 64 have been taken. An empty pipe makes read return -1,
  // and the loop then adds nothing.
  void fill() {
    if (!keys_.empty()) return;
    std::uint8_t buf[64];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    for (ssize_t i = 0; i < n; ++i) keys_.push_back(buf[i]);
  }
  int fd_;
  std::deque<std::uint8_t> keys_;
};

// The sysop's console as the door sees it: with the status line on, somebody
// watches it (as on a node's own screen), and the door keeps its time field
// current; with it off, nobody does. Nothing is drawn either way.
class WatchedView : public bh::ConsoleView {
 public:
  explicit WatchedView(bool seen) : seen_(seen) {}
  void present(const bh::TextConsole&) override {}
  bool hasScreen() override { return seen_; }

 private:
  bool seen_;
};

struct WaitingDoor {
  Pipe keyboardPipe, callerIn, callerOut;
  bh::TextConsole console;
  WatchedView view;
  PipeKeyboard keyboard{keyboardPipe.read};
  bh::SystemClock clock;
  bh::PollIdle idle;
  bh::LinuxDos dos;
  std::unique_ptr<bh::FdLink> link;
  // Declared after link because the stack is built on it, and so is destroyed before it.
  std::unique_ptr<bh::SerialStack> serial;
  bh::Context ctx;

  explicit WaitingDoor(bool withCaller, bool statusLineOn) : view(statusLineOn) {
    ctx.platform.console = &console;
    ctx.platform.view = &view;
    ctx.platform.keyboard = &keyboard;
    ctx.platform.clock = &clock;
    ctx.platform.idle = &idle;
    ctx.platform.dos = &dos;
    ctx.platform.beforeWait.push_back([this] { view.present(console); });
    idle.watch(keyboardPipe.read);
    console.setWindow(1, 1, 80, 24);

    bh::DoorInfo& d = ctx.door;
    d.userFirstName = "ANNA";
    d.userLastName = "BELL";
    d.nodeNumber = 1;
    d.minutesLeft = 60;
    d.statusLineOn = statusLineOn;
    d.localMode = !withCaller;
    const bh::TimeOfDay now = clock.timeOfDay();
    ctx.keys.startHour = now.hour;
    ctx.keys.startMinute = now.minute;
    ctx.keys.startSecond = now.second;
    ctx.keys.lastActivity = static_cast<std::uint16_t>(now.hour * 60 + now.minute);
    ctx.keys.helpPage = 1;

    if (withCaller) {
      link = std::make_unique<bh::FdLink>(bh::LinkEnds{callerIn.read, callerOut.write, false},
                                          std::vector<std::unique_ptr<bh::LinkCodec>>{});
      serial = bh::makeSerialStack(*link);
      ctx.platform.connection = link.get();
      ctx.platform.serial = &serial->dispatcher;
      ctx.platform.beforeWait.push_back([this] { link->flush(); });
      idle.watchConnection(link.get());
      bh::SerialLayer& port = serial->dispatcher;
      d.comPort = 1;
      d.baudRate = 38400;
      port.commLoadDefaultPorts(d);
      port.commSetPortTable(d);
      port.commSelectInternal();
      port.commOpen(d.comPort);
      port.commSetSpeed(d.baudRate);
      if (!port.portReady()) {
        std::fprintf(stderr, "the serial stack did not open the port\n");
        std::exit(1);
      }
    }
  }
};

}  // namespace bench
