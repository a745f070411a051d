#include "monitor/door_socket.h"

#include <cerrno>

#include "platform/monitor_server.h"

namespace bh {

namespace {

// The frame types a door sends.
constexpr const char* fromDoor = "HRFCXE";
// Frames a door has not yet taken: a few screens of keys is far more than a
// sysop types; past it the door has stopped reading.
constexpr std::size_t maxPending = 4 * monitor::maxPayload;

}  // namespace

DoorSocket::DoorSocket(int node, Idle& wait) : node_(node), wait_(&wait), reader_(fromDoor) { connectNow(); }

void DoorSocket::connectNow() {
  // Nothing to do when woken: the waiter serves every connection after a wait.
  peer_ = connectToMonitor(monitorSocketName(node_), *wait_, [](PeerEvents) {}, connectError_);
  if (peer_ != nullptr) {
    state_ = State::open;
    connectError_ = 0;
    return;
  }
  // A full backlog: the door is there but has not taken its earlier callers yet.
  state_ = connectError_ == EAGAIN ? State::waiting : State::ended;
}

void DoorSocket::retry() {
  if (state_ == State::waiting) connectNow();
}

void DoorSocket::end() {
  peer_.reset();
  state_ = State::ended;
}

bool DoorSocket::queue(monitor::FrameType type, std::string_view payload) {
  if (pending_.size() > maxPending) return false;
  monitor::appendFrame(pending_, type, payload);
  flush();
  return true;
}

void DoorSocket::flush() {
  if (state_ != State::open) return;
  while (!pending_.empty()) {
    const long n = peer_->write(pending_);
    if (n == 0) break;
    // A door that refuses may close before our frame reaches it; its
    // refusal is still read.
    if (n < 0) pending_.clear();
    else pending_.erase(0, static_cast<std::size_t>(n));
  }
  const bool output = !pending_.empty();
  if (output != watchingOutput_) peer_->watchOutput(output);
  watchingOutput_ = output;
}

void DoorSocket::serve(std::vector<monitor::Frame>& frames) {
  if (state_ != State::open) return;
  flush();
  if (pending_.size() > maxPending) return end();
  char buffer[16384];
  for (;;) {
    const long n = peer_->read(buffer, sizeof buffer);
    if (n == 0) return;
    if (n < 0) return end();
    if (!reader_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), frames)) return end();
  }
}

bool anyFrame(const std::vector<monitor::Frame>& frames) { return !frames.empty(); }

void serveUntil(std::vector<DoorSocket>& sockets, Idle& wait, std::vector<std::vector<monitor::Frame>>& frames,
                MonitorClock::time_point deadline, bool (*answered)(const std::vector<monitor::Frame>&)) {
  frames.resize(sockets.size());
  for (;;) {
    bool waiting = false;
    bool outstanding = false;
    for (std::size_t i = 0; i < sockets.size(); ++i) {
      sockets[i].retry();
      // Served after its answer too: a door that has answered and closed is
      // seen to have ended, and wakes no more waits.
      sockets[i].serve(frames[i]);
      const DoorSocket::State s = sockets[i].state();
      waiting = waiting || s == DoorSocket::State::waiting;
      outstanding = outstanding || (s != DoorSocket::State::ended && !answered(frames[i]));
    }
    const auto now = MonitorClock::now();
    if (!outstanding || now >= deadline) return;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    if (waiting) left = std::min(left, connectRetry);
    wait.waitForInput(static_cast<int>(left.count()));
  }
}

}  // namespace bh
