#include "door/io/caller_wait.h"

#include <algorithm>

#include "context.h"
#include "door/io/idle_wait.h"
#include "platform/clock.h"
#include "platform/idle.h"

namespace bh {

namespace {

constexpr std::uint64_t usPerMs = 1000;

}  // namespace

CallerDeadline::CallerDeadline(Context& ctx, int ms)
    : ctx_(ctx), lengthUs_(static_cast<std::uint64_t>(std::max(ms, 0)) * usPerMs), endUs_(0) {
  restart();
}

void CallerDeadline::restart() { endUs_ = ctx_.clock().microseconds() + lengthUs_; }

bool CallerDeadline::passed() const { return ctx_.clock().microseconds() >= endUs_; }

int CallerDeadline::leftMs() const {
  const std::uint64_t now = ctx_.clock().microseconds();
  return now >= endUs_ ? 0 : static_cast<int>((endUs_ - now + usPerMs - 1) / usPerMs);
}

bool waitOnCaller(Context& ctx, CallerDeadline& deadline, const std::function<bool()>& over, int sliceMs) {
  for (;;) {
    if (over()) return true;
    const int left = deadline.leftMs();
    if (left == 0) return false;
    flushBeforeWait(ctx);  // the caller sees what the door wrote while it waits
    const int sleepMs = sliceMs > 0 ? std::min(sliceMs, left) : left;
    if (ctx.platform.idle != nullptr)
      ctx.platform.idle->waitForInput(sleepMs);
    else
      ctx.clock().delay(sleepMs);
  }
}

}  // namespace bh
