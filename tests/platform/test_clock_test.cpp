/*
 * Exact values are expected from a clock set by hand, while the real clock is held only to ranges
 * and a least elapsed time.
 */
#include "support/test_clock.h"

#include <gtest/gtest.h>

#include "platform/system_clock.h"

namespace bh {
namespace {

TEST(TestClock, DelaysAdvanceTimeAndWrapAtMidnight) {
  TestClock clock;
  clock.set(23, 59, 59, 50);
  // 600 ms is 60 hundredths, so 23:59:59.50 passes midnight and leaves 00:00:00.10.
  clock.delay(600);
  TimeOfDay t = clock.timeOfDay();
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.hundredths, 10);
  EXPECT_EQ(clock.delayed, 600);
  std::uint64_t first = clock.microseconds();
  EXPECT_LT(first, clock.microseconds());
}

TEST(SystemClock, GivesAPlausibleTimeAndAMonotonicCount) {
  SystemClock clock;
  TimeOfDay t = clock.timeOfDay();
  EXPECT_GE(t.hour, 0);
  EXPECT_LT(t.hour, 24);
  EXPECT_LT(t.minute, 60);
  EXPECT_LT(t.hundredths, 100);
  EXPECT_GE(clock.date().year, 2000);
  std::uint64_t a = clock.microseconds();
  clock.delay(2);
  EXPECT_GE(clock.microseconds() - a, 2000u);
}

}  // namespace
}  // namespace bh
