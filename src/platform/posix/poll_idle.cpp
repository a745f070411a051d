#include "platform/posix/poll_idle.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

#include "platform/connection.h"

namespace bh {

int PollIdle::connectionDescriptor() const { return connection_ != nullptr ? connection_->inputDescriptor() : -1; }

void PollIdle::watch(int fd) {
  if (fd < 0 || watched_.contains(fd)) return;
  watched_[fd] = sources_.add(fd, POLLIN, [this, fd](short revents) {
    // The caller's own descriptor (a terminal that is also his) stays:
    // his hang-up is the connection's to report.
    if ((revents & (POLLHUP | POLLNVAL | POLLERR)) != 0 && fd != connectionDescriptor()) unwatch(fd);
  }, SourceKind::input);
}

void PollIdle::unwatch(int fd) {
  const auto it = watched_.find(fd);
  if (it == watched_.end()) return;
  sources_.remove(it->second);
  watched_.erase(it);
}

void PollIdle::watchConnection(Connection* connection) {
  if (connectionSource_ != 0) sources_.remove(connectionSource_);
  connectionSource_ = 0;
  connection_ = connection;
  if (connection == nullptr) return;
  connectionSource_ = sources_.add([this] { return connectionDescriptor(); }, POLLIN,
                                   [this](short) { connection_->inputReady(); }, SourceKind::input);
}

int PollIdle::addWakeSource(int fd, short events, WakeHandler handler) {
  return sources_.add(fd, events, std::move(handler));
}

bool PollIdle::pauseServingSources(int ms) {
  if (sources_.empty()) return false;
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return true;
    std::vector<pollfd> set;
    sources_.appendTo(set, false);  // a handler may have removed the last one: poll() then just sleeps
    if (::poll(set.data(), set.size(), static_cast<int>(left)) > 0) sources_.dispatch(set, 0, false);
  }
}

void PollIdle::waitForInput(int maxMs) {
  if (maxMs <= 0) return;
  std::vector<pollfd> set;
  sources_.appendTo(set);
  const int caller = connectionDescriptor();
  // One call: a signal (EINTR) ends the wait as input does, so the caller
  // looks at what the signal meant at once.
  const int ready = ::poll(set.data(), set.size(), maxMs);
  if (ready < 0) return;
  // The caller's line was watched to the end of the wait and nothing came.
  if (caller >= 0 && std::none_of(set.begin(), set.end(), [caller](const pollfd& p) {
        return p.fd == caller && p.revents != 0;
      }))
    connection_->inputQuiet();
  if (ready > 0) sources_.dispatch(set, 0);
}

}  // namespace bh
