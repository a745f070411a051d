// The short slice a door asks for: taken where the kernel knows the request,
// and the thread's nice value left as it was.
#include "platform/posix/wake_slice.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace bh {
namespace {

struct SchedAttr {
  std::uint32_t size, policy;
  std::uint64_t flags;
  std::int32_t nice;
  std::uint32_t priority;
  std::uint64_t runtime, deadline, period;
  std::uint32_t utilMin, utilMax;
};

TEST(WakeSlice, IsTakenAndKeepsTheNiceValue) {
  std::uint64_t runtime = 0;
  int niceBefore = 0, niceAfter = 0;
  std::thread door([&] {  // a thread of its own: the test's is left alone
    ::nice(1);
    niceBefore = ::nice(0);
    requestShortWakeSlice();
    niceAfter = ::nice(0);
    SchedAttr attr{};
    if (::syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) == 0) runtime = attr.runtime;
  });
  door.join();
  EXPECT_EQ(niceAfter, niceBefore);
  if (runtime == 0) GTEST_SKIP() << "this kernel reports no slice for ordinary tasks (before Linux 6.12)";
  EXPECT_EQ(runtime, 300000u);
}

}  // namespace
}  // namespace bh
