#include "platform/poll_idle.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

#include "platform/connection.h"

namespace bh {

void PollIdle::watch(int fd) {
  if (fd >= 0 && std::find(fds_.begin(), fds_.end(), fd) == fds_.end()) fds_.push_back(fd);
}

void PollIdle::unwatch(int fd) { std::erase(fds_, fd); }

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
    sources_.appendTo(set);  // a handler may have removed the last one: poll() then just sleeps
    if (::poll(set.data(), set.size(), static_cast<int>(left)) > 0) sources_.dispatch(set, 0);
  }
}

void PollIdle::waitForInput(int maxMs) {
  if (maxMs <= 0) return;
  std::vector<pollfd> set;
  set.reserve(fds_.size() + 2);
  for (int fd : fds_) set.push_back(pollfd{fd, POLLIN, 0});
  const int connectionFd = connection_ != nullptr ? connection_->inputDescriptor() : -1;
  if (connectionFd >= 0 && std::find(fds_.begin(), fds_.end(), connectionFd) == fds_.end())
    set.push_back(pollfd{connectionFd, POLLIN, 0});
  const std::size_t firstSource = set.size();
  sources_.appendTo(set);
  // One call: a signal (EINTR) ends the wait as input does, so the caller
  // looks at what the signal meant at once.
  if (::poll(set.data(), set.size(), maxMs) <= 0) return;
  sources_.dispatch(set, firstSource);
  for (std::size_t i = 0; i < firstSource; ++i)
    if (set[i].fd == connectionFd && set[i].revents != 0) connection_->inputReady();
  // A closed or hung-up descriptor would wake every wait at once: no more
  // input can come from it, so it is no longer watched.
  for (std::size_t i = 0; i < firstSource; ++i) {
    const pollfd& p = set[i];
    if ((p.revents & (POLLHUP | POLLNVAL | POLLERR)) != 0 && p.fd != connectionFd) unwatch(p.fd);
  }
}

}  // namespace bh
