// An idle wait that does not wait: it counts the waits and, when given a
// clock, lets that clock's delay stand for the time the wait would have
// taken (a test clock then advances). Wake sources are kept, and a test
// makes one ready with ready(fd, revents): its handler runs at the next wait.
#pragma once

#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/idle.h"
#include "platform/wake_sources.h"

namespace bh {

class TestIdle : public Idle {
 public:
  TestIdle() = default;
  explicit TestIdle(Clock* advanced) : clock_(advanced) {}

  void advanceClock(Clock* clock) { clock_ = clock; }
  // Runs on every wait, after the clock has been advanced.
  void onWait(std::function<void()> hook) { hook_ = std::move(hook); }

  void waitForInput(int maxMs) override {
    ++waits_;
    lastMaxMs_ = maxMs;
    if (clock_ != nullptr) clock_->delay(maxMs);
    if (hook_) hook_();
    if (!readyFds_.empty()) {
      std::vector<pollfd> set;
      sources_.appendTo(set);
      for (pollfd& p : set)
        for (const pollfd& r : readyFds_)
          if (r.fd == p.fd) p.revents = static_cast<short>(r.revents & (p.events | POLLHUP | POLLERR));
      readyFds_.clear();
      sources_.dispatch(set, 0);
    }
  }
  int addWakeSource(int fd, short events, WakeHandler handler) override {
    return sources_.add(fd, events, std::move(handler));
  }
  void removeWakeSource(int id) override { sources_.remove(id); }
  void setWakeEvents(int id, short events) override { sources_.setEvents(id, events); }

  // The next wait finds fd ready with these events.
  void ready(int fd, short revents) { readyFds_.push_back(pollfd{static_cast<decltype(pollfd::fd)>(fd), 0, revents}); }
  const WakeSources& wakeSources() const { return sources_; }

  long waits() const { return waits_; }
  int lastMaxMs() const { return lastMaxMs_; }

 private:
  Clock* clock_ = nullptr;
  std::function<void()> hook_;
  WakeSources sources_;
  std::vector<pollfd> readyFds_;
  long waits_ = 0;
  int lastMaxMs_ = 0;
};

}  // namespace bh
