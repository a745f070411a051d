/*
 * Repeats a question until it is answered or a microsecond deadline passes, sleeping in between on
 * the platform's input wait or, without one, on the clock.
 */
#include "door/io/caller_wait.h"

#include <algorithm>

#include "door/io/key_wait.h"
#include "door/io/idle_wait.h"
#include "platform/clock.h"
#include "platform/idle.h"

namespace bh {

namespace {

constexpr std::uint64_t usPerMs = 1000;

}  // namespace

// A negative ms counts as 0; cast unclamped, it would become a huge unsigned length.
CallerDeadline::CallerDeadline(Clock& clock, int ms)
    : clock_(clock), lengthUs_(static_cast<std::uint64_t>(std::max(ms, 0)) * usPerMs), endUs_(0) {
  restart();
}

void CallerDeadline::restart() { endUs_ = clock_.microseconds() + lengthUs_; }

bool CallerDeadline::passed() const { return clock_.microseconds() >= endUs_; }

int CallerDeadline::leftMs() const {
  const std::uint64_t now = clock_.microseconds();
  // With 1 us left, (1 + 999) / 1000 gives 1; rounding down would give 0, which waitOnCaller takes
  // as passed.
  return now >= endUs_ ? 0 : static_cast<int>((endUs_ - now + usPerMs - 1) / usPerMs);
}

bool waitOnCaller(KeyWait& wait, CallerDeadline& deadline, const std::function<bool()>& over, int sliceMs) {
  for (;;) {
    // Asked before the deadline is checked, so an answer that came during the last sleep still
    // counts.
    if (over()) return true;
    const int left = deadline.leftMs();
    if (left == 0) return false;
    flushBeforeWait(wait);  // the caller sees what the door wrote while it waits
    const int sleepMs = sliceMs > 0 ? std::min(sliceMs, left) : left;
    if (wait.idle != nullptr)
      wait.idle->waitForInput(sleepMs);
    else
      wait.clock().delay(sleepMs);
  }
}

}  // namespace bh
