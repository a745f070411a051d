// An idle wait that does not wait: it counts the waits and, when given a
// clock, lets that clock's delay stand for the time the wait would have
// taken (a test clock then advances).
#pragma once

#include <functional>

#include "platform/clock.h"
#include "platform/idle.h"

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
  }

  long waits() const { return waits_; }
  int lastMaxMs() const { return lastMaxMs_; }

 private:
  Clock* clock_ = nullptr;
  std::function<void()> hook_;
  long waits_ = 0;
  int lastMaxMs_ = 0;
};

}  // namespace bh
