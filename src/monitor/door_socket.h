// One connection to a door's monitor socket, made and used without blocking.
// A socket whose backlog is full refuses at once (it is tried again until
// the caller's deadline), frames to send wait in a bounded queue until the
// socket takes them, and what arrives is cut into frames: so every wait on a
// door is the waiter's own poll, with its own deadline.
#pragma once

#include <poll.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/monitor_protocol.h"

namespace bh {

using MonitorClock = std::chrono::steady_clock;

class DoorSocket {
 public:
  enum class State { waiting, open, ended };

  // Starts connecting to the node's socket in the current folder.
  explicit DoorSocket(int node);
  ~DoorSocket();
  DoorSocket(DoorSocket&& other) noexcept;
  DoorSocket(const DoorSocket&) = delete;
  DoorSocket& operator=(const DoorSocket&) = delete;
  DoorSocket& operator=(DoorSocket&&) = delete;

  int node() const { return node_; }
  // waiting: the socket's backlog is full, try() again later.
  State state() const { return state_; }
  // Why the connection could not be made (an errno), 0 when it was.
  int connectError() const { return connectError_; }
  // The door sent bytes no door sends.
  bool badAnswer() const { return reader_.failed(); }

  // Tries the connection again while it is waiting.
  void retry();
  // Queues a frame; false when the door has not taken enough of what was
  // queued before (it has stopped reading).
  bool queue(monitor::FrameType type, std::string_view payload);
  // What to poll the socket for; the descriptor is -1 unless it is open.
  pollfd pollEntry() const;
  // After a poll: sends what the socket takes and appends whole frames that
  // arrived. The socket has ended when the door closed it, sent what a door
  // never sends, or stopped taking frames.
  void serve(short revents, std::vector<monitor::Frame>& frames);

 private:
  void connectNow();
  void end();

  int node_;
  int fd_ = -1;
  State state_ = State::waiting;
  int connectError_ = 0;
  std::string pending_;
  monitor::FrameReader reader_;
};

// Retries connections a full backlog refused this often: such a socket gives
// no event to wait for.
inline constexpr std::chrono::milliseconds connectRetry{50};

// Serves the sockets in one poll until answered(socket) holds for every one
// that has not ended, or until the deadline; arrived frames go to each
// socket's entry in frames.
void serveUntil(std::vector<DoorSocket>& sockets, std::vector<std::vector<monitor::Frame>>& frames,
                MonitorClock::time_point deadline, bool (*answered)(const std::vector<monitor::Frame>&));
// serveUntil's answered for one frame from each door.
bool anyFrame(const std::vector<monitor::Frame>& frames);

}  // namespace bh
