// One connection to a door's monitor point (a UNIX socket, or a named pipe
// on Windows: platform/monitor_transport.h), made and used without blocking.
// A point whose backlog is full refuses at once (it is tried again until
// the caller's deadline), frames to send wait in a bounded queue until the
// connection takes them, and what arrives is cut into frames: so every wait
// on a door is the waiter's own, with its own deadline, in the wait the
// connection is served by.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/idle.h"
#include "platform/monitor_protocol.h"
#include "platform/monitor_transport.h"

namespace bh {

using MonitorClock = std::chrono::steady_clock;

class DoorSocket {
 public:
  enum class State { waiting, open, ended };

  // Starts connecting to the node's point in the current folder; wait is
  // woken whenever the connection may be served.
  DoorSocket(int node, Idle& wait);
  DoorSocket(DoorSocket&& other) noexcept = default;
  DoorSocket(const DoorSocket&) = delete;
  DoorSocket& operator=(const DoorSocket&) = delete;
  DoorSocket& operator=(DoorSocket&&) = delete;

  int node() const { return node_; }
  // waiting: the point's backlog is full, retry() later.
  State state() const { return state_; }
  // Why the connection could not be made (an errno), 0 when it was.
  int connectError() const { return connectError_; }
  // The door sent bytes no door sends.
  bool badAnswer() const { return reader_.failed(); }

  // Tries the connection again while it is waiting.
  void retry();
  // Queues a frame and sends what the connection takes; false when the
  // door has not taken enough of what was queued before (it has stopped
  // reading).
  bool queue(monitor::FrameType type, std::string_view payload);
  // After a wait: sends what the connection takes and appends whole frames
  // that arrived. The connection has ended when the door closed it, sent
  // what a door never sends, or stopped taking frames.
  void serve(std::vector<monitor::Frame>& frames);

 private:
  void connectNow();
  void flush();
  void end();

  int node_;
  Idle* wait_;
  std::unique_ptr<MonitorPeer> peer_;
  State state_ = State::waiting;
  int connectError_ = 0;
  std::string pending_;
  monitor::FrameReader reader_;
  bool watchingOutput_ = false;
};

// Retries connections a full backlog refused this often: such a point
// gives no event to wait for.
inline constexpr std::chrono::milliseconds connectRetry{50};

// Serves the connections, waiting in wait, until answered(frames) holds for
// every one that has not ended, or until the deadline; arrived frames go to
// each connection's entry in frames.
void serveUntil(std::vector<DoorSocket>& sockets, Idle& wait, std::vector<std::vector<monitor::Frame>>& frames,
                MonitorClock::time_point deadline, bool (*answered)(const std::vector<monitor::Frame>&));
// serveUntil's answered for one frame from each door.
bool anyFrame(const std::vector<monitor::Frame>& frames);

}  // namespace bh
