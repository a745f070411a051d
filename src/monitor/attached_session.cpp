#include "monitor/attached_session.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monitor/door_reach.h"
#include "monitor/door_socket.h"
#include "monitor/monitor_screen.h"
#include "platform/monitor_protocol.h"
#include "platform/monitor_transport.h"
#include "platform/text_console.h"

namespace bh {

namespace {

using monitor::Frame;
using monitor::FrameType;

constexpr std::uint8_t detachKey = 0x1D;  // Ctrl-]
// The longest wait between looks at a stop request: one that comes just
// before a wait, rather than in it, is seen this late at most.
constexpr int lookEveryMs = 250;

// How an attached session ended.
enum class Ending { detached, doorEnded, connectionLost, badAnswer, stopped };

class Attached {
 public:
  Attached(DoorSocket& door, MonitorScreen& screen, Idle& wait) : door_(door), screen_(screen), wait_(wait) {
    console_.setWindow(1, 1, TextConsole::columns, TextConsole::rows);
  }

  Ending run(const std::vector<Frame>& early) {
    for (const Frame& f : early)
      if (auto end = take(f)) return *end;
    showNote();
    screen_.watchKeys(wait_);
    for (;;) {
      if (screen_.stopRequested()) return Ending::stopped;
      wait_.waitForInput(lookEveryMs);
      // A terminal that changed size tells it as a key.
      if (auto end = typed()) return *end;
      std::vector<Frame> frames;
      door_.serve(frames);
      for (const Frame& f : frames)
        if (auto end = take(f)) return *end;
      if (door_.state() == DoorSocket::State::ended)
        return door_.badAnswer() ? Ending::badAnswer : Ending::connectionLost;
      draw();
    }
  }

  // The screen was too short to show the console's last row at some time.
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
    while (screen_.keyPressed()) {
      const std::uint8_t key = screen_.readKey();
      const bool scanCode = afterZero_;
      afterZero_ = !scanCode && key == 0;
      if (!scanCode && key == detachKey) return Ending::detached;
      keys.push_back(static_cast<char>(key));
    }
    if (!hasKeys_ || keys.empty()) return std::nullopt;
    if (!door_.queue(FrameType::keys, keys)) return Ending::connectionLost;
    return std::nullopt;
  }

  bool showsEveryRow() const { return screen_.rows() >= TextConsole::rows; }

  std::string note() const {
    std::string text = "Brambleholt node " + std::to_string(door_.node()) + (hasKeys_ ? "" : " - watching only");
    if (!showsEveryRow())
      text += " - status line hidden: the terminal has " + std::to_string(screen_.rows()) + " rows, the node " +
              std::to_string(TextConsole::rows);
    return text + " - Ctrl-] detaches";
  }

  void showNote() {
    shownNote_.clear();
    draw();
  }

  void draw() {
    const std::string text = note();
    if (text != shownNote_) {
      shownNote_ = text;
      screen_.setNote(text);
    }
    rowsHidden_ = rowsHidden_ || !showsEveryRow();
    screen_.present(console_);
  }

  DoorSocket& door_;
  MonitorScreen& screen_;
  Idle& wait_;
  TextConsole console_;
  std::string shownNote_;
  bool hasKeys_ = false;
  bool afterZero_ = false;
  bool rowsHidden_ = false;
};

}  // namespace

int attachToNode(int node) {
  const std::unique_ptr<Idle> wait = monitorWait();
  std::vector<DoorSocket> sockets;
  sockets.emplace_back(node, *wait);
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
  serveUntil(sockets, *wait, frames, MonitorClock::now() + answerWait, anyFrame);
  std::vector<Frame>& answers = frames.front();
  if (answers.empty() || answers.front().type != FrameType::hello) {
    const std::string said =
        !answers.empty() && answers.front().type == FrameType::refused ? shown(answers.front().payload) : "no answer";
    std::fprintf(stderr, "brambleholt: node %d: %s\n", node, said.c_str());
    return monitorFailed;
  }
  answers.erase(answers.begin());
  auto screen = openMonitorScreen();
  if (screen == nullptr) {
    std::fprintf(stderr, "brambleholt: --monitor needs a terminal to draw on\n");
    return monitorFailed;
  }
  Ending ending = Ending::connectionLost;
  bool rowsHidden = false;
  {
    Attached session(door, *screen, *wait);
    ending = session.run(answers);
    rowsHidden = session.rowsHidden();
  }
  screen.reset();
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
