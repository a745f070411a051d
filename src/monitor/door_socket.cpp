/*
 * The monitor's end of a door's local socket, which never blocks. The constructor tries to
 * connect; a socket left waiting tries again in retry(), and one that has ended stays so. queue()
 * only stores a frame: serve(), called with what poll reported for pollEntry(), sends the stored
 * bytes and reads the door's frames. serveUntil() runs that cycle over several sockets until they
 * have answered or ended, or the deadline passes.
 */
#include "monitor/door_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/monitor_server.h"

namespace bh {

namespace {

// The frame types a door sends.
constexpr const char* fromDoor = "HRFCXE";
// Frames a door has not yet taken: a few screens of keys is far more than a
// sysop types; past it the door has stopped reading.
constexpr std::size_t maxPending = 4 * monitor::maxPayload;

}  // namespace

DoorSocket::DoorSocket(int node) : node_(node), reader_(fromDoor) { connectNow(); }

DoorSocket::~DoorSocket() {
  if (fd_ >= 0) close(fd_);
}

DoorSocket::DoorSocket(DoorSocket&& other) noexcept
    : node_(other.node_),
      fd_(other.fd_),
      state_(other.state_),
      connectError_(other.connectError_),
      pending_(std::move(other.pending_)),
      reader_(std::move(other.reader_)) {
  // The descriptor now has one owner; otherwise both destructors would close it. The emptied
  // object counts as ended, so its other calls do nothing.
  other.fd_ = -1;
  other.state_ = State::ended;
}

void DoorSocket::connectNow() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = monitorSocketName(node_);
  // At most one byte less than the field is copied into the zeroed address, so the name keeps its
  // closing zero; a longer name is cut.
  std::memcpy(address.sun_path, name.data(), std::min(name.size(), sizeof address.sun_path - 1));
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    connectError_ = errno;
    state_ = State::ended;
    return;
  }
  int rc = 0;
  do {
    rc = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = State::open;
    connectError_ = 0;
    return;
  }
  // Saved before close(), which may change errno.
  connectError_ = errno;
  close(fd_);
  fd_ = -1;
  // A full backlog: the door is there but has not taken its earlier callers yet.
  state_ = connectError_ == EAGAIN ? State::waiting : State::ended;
}

void DoorSocket::retry() {
  if (state_ == State::waiting) connectNow();
}

void DoorSocket::end() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  state_ = State::ended;
}

bool DoorSocket::queue(monitor::FrameType type, std::string_view payload) {
  // Tested before the frame is added, so pending_ may pass the limit by one frame; serve() ends
  // the connection if it is still over after sending.
  if (pending_.size() > maxPending) return false;
  monitor::appendFrame(pending_, type, payload);
  return true;
}

pollfd DoorSocket::pollEntry() const {
  // poll skips an entry whose descriptor is negative. POLLOUT is asked for only with bytes to
  // send, since a writable socket would otherwise end every wait at once.
  if (state_ != State::open) return {-1, 0, 0};
  return {fd_, static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0};
}

void DoorSocket::serve(short revents, std::vector<monitor::Frame>& frames) {
  if (state_ != State::open) return;
  while (!pending_.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE would
    // end the program by default.
    const ssize_t n = send(fd_, pending_.data(), pending_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      pending_.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // A door that refuses may close before our frame reaches it; its
    // refusal is still read below.
    pending_.clear();
  }
  if (pending_.size() > maxPending) return end();
  // A hang-up or an error is read as well, because frames the door sent before closing may still
  // be there.
  if ((revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
  char buffer[16384];
  for (;;) {
    const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // The door has closed or the read failed. Frames already read stay in the caller's list, so it
    // should take them before it looks at the state.
    if (n <= 0) return end();
    if (!reader_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), frames)) return end();
  }
}

bool anyFrame(const std::vector<monitor::Frame>& frames) { return !frames.empty(); }

void serveUntil(std::vector<DoorSocket>& sockets, std::vector<std::vector<monitor::Frame>>& frames,
                MonitorClock::time_point deadline, bool (*answered)(const std::vector<monitor::Frame>&)) {
  // Frames already in the list are kept and count towards an answer.
  frames.resize(sockets.size());
  std::vector<pollfd> set(sockets.size());
  for (;;) {
    bool waiting = false;
    bool outstanding = false;
    for (std::size_t i = 0; i < sockets.size(); ++i) {
      sockets[i].retry();
      const DoorSocket::State s = sockets[i].state();
      waiting = waiting || s == DoorSocket::State::waiting;
      outstanding = outstanding || (s != DoorSocket::State::ended && !answered(frames[i]));
      // A socket that has answered is no longer polled here, so what the door sends later stays
      // for the caller to read.
      set[i] = answered(frames[i]) ? pollfd{-1, 0, 0} : sockets[i].pollEntry();
    }
    const auto now = MonitorClock::now();
    if (!outstanding || now >= deadline) return;
    // Rounded up: with less than a millisecond left, rounding down would give a wait of 0 and spin
    // until the deadline.
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    // A waiting socket has no descriptor to poll, so the wait is cut short to come back to retry()
    // in time.
    if (waiting) wait = std::min(wait, connectRetry);
    if (poll(set.data(), set.size(), static_cast<int>(wait.count())) < 0 && errno != EINTR) return;
    for (std::size_t i = 0; i < sockets.size(); ++i)
      if (set[i].fd >= 0) sockets[i].serve(set[i].revents, frames[i]);
  }
}

}  // namespace bh
