#include "monitor/attached_session.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "monitor/door_reach.h"
#include "monitor/door_socket.h"
#include "platform/monitor_protocol.h"
#include "platform/posix/ncurses_terminal.h"
#include "platform/posix/terminal_keyboard.h"
#include "platform/posix/terminal_view.h"
#include "platform/text_console.h"

namespace bh {

namespace {

using monitor::Frame;
using monitor::FrameType;

constexpr std::uint8_t detachKey = 0x1D;  // Ctrl-]

volatile sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

// SIGTERM and SIGHUP end the session; they are let in only while it waits
// (ppoll), so one that comes between the look at the flag and the wait still
// ends that wait. SIGWINCH, which curses catches to learn a new size, the same.
class StopSignals {
 public:
  StopSignals() {
    struct sigaction stop{};
    stop.sa_handler = requestStop;
    sigemptyset(&stop.sa_mask);
    for (int sig : {SIGTERM, SIGHUP}) sigaction(sig, &stop, nullptr);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int sig : {SIGTERM, SIGHUP, SIGWINCH}) sigaddset(&blocked, sig);
    sigprocmask(SIG_BLOCK, &blocked, &waiting_);
    for (int sig : {SIGTERM, SIGHUP, SIGWINCH}) sigdelset(&waiting_, sig);
  }
  ~StopSignals() { sigprocmask(SIG_SETMASK, &waiting_, nullptr); }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  // The mask to wait with: every one of them let in.
  const sigset_t* whileWaiting() const { return &waiting_; }

 private:
  sigset_t waiting_{};
};

// How an attached session ended.
enum class Ending { detached, doorEnded, connectionLost, badAnswer, stopped };

class Attached {
 public:
  Attached(DoorSocket& door, NcursesTerminal& terminal, const StopSignals& signals)
      : door_(door), terminal_(terminal), signals_(signals), view_(terminal), keys_(terminal) {
    console_.setWindow(1, 1, TextConsole::columns, TextConsole::rows);
  }

  Ending run(const std::vector<Frame>& early) {
    for (const Frame& f : early)
      if (auto end = take(f)) return *end;
    showNote();
    for (;;) {
      if (stopRequested) return Ending::stopped;
      pollfd set[2] = {{keys_.inputFd(), POLLIN, 0}, door_.pollEntry()};
      const int n = ppoll(set, 2, nullptr, signals_.whileWaiting());
      if (n < 0 && errno != EINTR) return Ending::connectionLost;
      // Interrupted: the terminal may have changed size, which curses tells as a key.
      if (n < 0 || set[0].revents != 0)
        if (auto end = typed()) return *end;
      if (n > 0 && set[1].revents != 0) {
        std::vector<Frame> frames;
        door_.serve(set[1].revents, frames);
        for (const Frame& f : frames)
          if (auto end = take(f)) return *end;
        if (door_.state() == DoorSocket::State::ended)
          return door_.badAnswer() ? Ending::badAnswer : Ending::connectionLost;
      }
      draw();
    }
  }

  // The terminal was too short to show the console's last row at some time.
  bool rowsHidden() const { return rowsHidden_; }

 private:
  std::optional<Ending> take(const Frame& f) {
    switch (f.type) {
      case FrameType::role:
        hasKeys_ = f.payload == "\x01";
        showNote();
        return std::nullopt;
      case FrameType::screen:
      case FrameType::changes:
        if (!monitor::applyScreen(f.type, f.payload, console_)) return Ending::badAnswer;
        return std::nullopt;
      case FrameType::ended:
        return Ending::doorEnded;
      case FrameType::hello:
        return std::nullopt;
      default:
        return Ending::badAnswer;
    }
  }

  // Keys typed here: Ctrl-] detaches, the others go to the door while this
  // monitor has the keyboard.
  std::optional<Ending> typed() {
    std::string keys;
    while (keys_.keyPressed()) {
      const std::uint8_t key = keys_.readKey();
      const bool scanCode = afterZero_;
      afterZero_ = !scanCode && key == 0;
      if (!scanCode && key == detachKey) return Ending::detached;
      keys.push_back(static_cast<char>(key));
    }
    if (!hasKeys_ || keys.empty()) return std::nullopt;
    if (!door_.queue(FrameType::keys, keys)) return Ending::connectionLost;
    return std::nullopt;
  }

  std::string note() const {
    std::string text = "Brambleholt node " + std::to_string(door_.node()) + (hasKeys_ ? "" : " - watching only");
    if (!view_.showsEveryRow())
      text += " - status line hidden: the terminal has " + std::to_string(terminal_.rows()) + " rows, the node " +
              std::to_string(TextConsole::rows);
    return text + " - Ctrl-] detaches";
  }

  void showNote() {
    shownNote_.clear();
    draw();
  }

  void draw() {
    // The note goes below the node's rows where the terminal has room, and in
    // its title; it is the monitor's own and never part of the door's console.
    const std::string text = note();
    if (text != shownNote_) {
      shownNote_ = text;
      terminal_.setTitle(text);
      view_.setFooter(text);
    }
    rowsHidden_ = rowsHidden_ || !view_.showsEveryRow();
    view_.present(console_);
  }

  DoorSocket& door_;
  NcursesTerminal& terminal_;
  const StopSignals& signals_;
  TextConsole console_;
  TerminalView view_;
  TerminalKeyboard keys_;
  std::string shownNote_;
  bool hasKeys_ = false;
  bool afterZero_ = false;
  bool rowsHidden_ = false;
};

}  // namespace

int attachToNode(int node) {
  std::vector<DoorSocket> sockets;
  sockets.emplace_back(node);
  DoorSocket& door = sockets.front();
  if (door.state() == DoorSocket::State::ended) {
    std::fprintf(stderr, "brambleholt: %s\n", unreachable(node, door.connectError()).c_str());
    return monitorFailed;
  }
  // The answer is read even when the frame could not be sent: a door that
  // refuses may close the connection before our frame reaches it, and its
  // refusal is still waiting to be read.
  door.queue(FrameType::attach, monitor::magic);
  std::vector<std::vector<Frame>> frames;
  serveUntil(sockets, frames, MonitorClock::now() + answerWait, anyFrame);
  std::vector<Frame>& answers = frames.front();
  if (answers.empty() || answers.front().type != FrameType::hello) {
    const std::string said =
        !answers.empty() && answers.front().type == FrameType::refused ? shown(answers.front().payload) : "no answer";
    std::fprintf(stderr, "brambleholt: node %d: %s\n", node, said.c_str());
    return monitorFailed;
  }
  answers.erase(answers.begin());
  auto terminal = NcursesTerminal::open(controllingTerminal);
  if (terminal == nullptr) {
    std::fprintf(stderr, "brambleholt: --monitor needs a terminal to draw on\n");
    return monitorFailed;
  }
  Ending ending = Ending::connectionLost;
  bool rowsHidden = false;
  {
    StopSignals signals;
    Attached session(door, *terminal, signals);
    ending = session.run(answers);
    rowsHidden = session.rowsHidden();
  }
  terminal->putBackTitle();
  terminal.reset();
  if (rowsHidden)
    std::printf("The terminal had fewer than %d rows: node %d's status line was not shown.\n", TextConsole::rows,
                node);
  switch (ending) {
    case Ending::detached:
    case Ending::stopped:
      std::printf("Detached from node %d; the door plays on.\n", node);
      return 0;
    case Ending::doorEnded:
      std::printf("The door on node %d has ended.\n", node);
      return 0;
    case Ending::connectionLost:
      std::fprintf(stderr, "brambleholt: node %d closed the connection\n", node);
      return monitorFailed;
    case Ending::badAnswer:
      break;
  }
  std::fprintf(stderr, "brambleholt: node %d sent what a monitor cannot read\n", node);
  return monitorFailed;
}

}  // namespace bh
