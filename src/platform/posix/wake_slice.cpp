#include "platform/posix/wake_slice.h"

#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace bh {

#ifdef __linux__
namespace {

// The door's work per key is about 0.1 ms; the kernel takes 0.1 to 100 ms.
constexpr std::uint64_t wakeSliceNs = 300000;

// The kernel's struct sched_attr (<linux/sched/types.h> clashes with glibc's sched.h).
struct SchedAttr {
  std::uint32_t size;
  std::uint32_t policy;
  std::uint64_t flags;
  std::int32_t nice;
  std::uint32_t priority;
  std::uint64_t runtime;  // for SCHED_OTHER: the slice asked for
  std::uint64_t deadline;
  std::uint64_t period;
  std::uint32_t utilMin;
  std::uint32_t utilMax;
};

}  // namespace

void requestShortWakeSlice() {
  SchedAttr attr{};
  attr.size = sizeof attr;
  attr.policy = 0;  // SCHED_OTHER, as before; nice stays as it was
  attr.nice = static_cast<std::int32_t>(::nice(0));
  attr.runtime = wakeSliceNs;
  ::syscall(SYS_sched_setattr, 0, &attr, 0);
}
#else
void requestShortWakeSlice() {}
#endif

}  // namespace bh
