#include "platform/poll_idle.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/connection.h"

namespace bh {

namespace {

// poll() may return early on a signal; the rest of the time is waited then.
void pollFor(std::vector<pollfd>& set, int maxMs) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::milliseconds(maxMs);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return;
    const int n = ::poll(set.data(), set.size(), static_cast<int>(left));
    if (n >= 0 || errno != EINTR) return;
  }
}

}  // namespace

void PollIdle::watch(int fd) {
  if (fd >= 0 && std::find(fds_.begin(), fds_.end(), fd) == fds_.end()) fds_.push_back(fd);
}

void PollIdle::unwatch(int fd) { std::erase(fds_, fd); }

void PollIdle::addSource(PolledSource* source) {
  if (source != nullptr && std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void PollIdle::removeSource(PolledSource* source) { std::erase(sources_, source); }

void PollIdle::waitForInput(int maxMs) {
  if (maxMs <= 0) return;
  std::vector<pollfd> set;
  set.reserve(fds_.size() + 1);
  for (int fd : fds_) set.push_back(pollfd{fd, POLLIN, 0});
  const int connectionFd = connection_ != nullptr ? connection_->inputDescriptor() : -1;
  if (connectionFd >= 0 && std::find(fds_.begin(), fds_.end(), connectionFd) == fds_.end())
    set.push_back(pollfd{connectionFd, POLLIN, 0});
  const std::size_t own = set.size();
  std::vector<std::size_t> firsts;
  firsts.reserve(sources_.size());
  for (PolledSource* source : sources_) {
    firsts.push_back(set.size());
    source->addDescriptors(set);
  }
  pollFor(set, maxMs);
  // A closed or hung-up descriptor would wake every wait at once: no more
  // input can come from it, so it is no longer watched.
  for (std::size_t i = 0; i < own; ++i) {
    const pollfd& p = set[i];
    if ((p.revents & (POLLHUP | POLLNVAL | POLLERR)) != 0 && p.fd != connectionFd) unwatch(p.fd);
  }
  // Served from a copy: a source may remove itself while it is served.
  const std::vector<PolledSource*> sources = sources_;
  const std::span<const pollfd> all(set);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::size_t end = i + 1 < firsts.size() ? firsts[i + 1] : set.size();
    sources[i]->serve(all.subspan(firsts[i], end - firsts[i]));
  }
}

}  // namespace bh
