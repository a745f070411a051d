/*
 * Runs waitOnCaller against a test clock that moves only as the wait sleeps, so sleeps and elapsed
 * time are exact.
 */
#include "door/io/caller_wait.h"

#include <gtest/gtest.h>

#include "support/test_door.h"

namespace bh {
namespace {

TEST(WaitOnCaller, NoSliceSleepsPastTheDeadline) {
  struct Case {
    int deadlineMs;
    int sliceMs;
    int sleeps;
  };
  // A slice is cut to the time left: 100 ms in slices of 70 sleeps 70, then 30. Slice 0 sleeps the
  // whole time at once.
  const Case cases[] = {{100, 0, 1}, {100, 50, 2}, {100, 70, 2}, {30, 70, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.deadlineMs << " ms in slices of " << c.sliceMs);
    TestDoor d;
    d.idle.advanceClock(&d.clock);
    CallerDeadline deadline(d.ctx.clock(), c.deadlineMs);
    int asked = 0;
    EXPECT_FALSE(waitOnCaller(d.ctx.keyWait, deadline, [&] { return ++asked, false; }, c.sliceMs));
    EXPECT_EQ(d.clock.delayed, c.deadlineMs);
    EXPECT_EQ(d.clock.delays, c.sleeps);
    EXPECT_EQ(asked, c.sleeps + 1);
  }
}

TEST(WaitOnCaller, EndsAsSoonAsTheWaitIsOver) {
  TestDoor d;
  d.idle.advanceClock(&d.clock);
  CallerDeadline deadline(d.ctx.clock(), 1000);
  int asked = 0;
  EXPECT_TRUE(waitOnCaller(d.ctx.keyWait, deadline, [&] { return ++asked == 3; }, 100));
  // The condition is asked before the first sleep, so three askings need two sleeps of 100 ms.
  EXPECT_EQ(d.clock.delayed, 200);
}

}  // namespace
}  // namespace bh
