// What the benchmarks print beside every figure: the machine's load when the
// figure was taken (the kernel's one-minute load average, and the processors
// this run may use), and a process's or thread's time on a processor in
// nanoseconds (schedstat), fine enough for a door that runs a few
// microseconds a second.
#pragma once

#include <sched.h>
#include <sys/types.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace bh::bench {

inline double loadAverage() {
  std::ifstream in("/proc/loadavg");
  double one = -1;
  in >> one;
  return one;
}

inline int usableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// "load 12.3 on 13 cpus"
inline std::string machineLoad() {
  char text[64];
  std::snprintf(text, sizeof text, "load %.1f on %d cpus", loadAverage(), usableProcessors());
  return text;
}

// Time on a processor so far, in nanoseconds: of a whole single-threaded
// process (its main thread), or of one thread of this process.
inline long long cpuNs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = 0;
  in >> ns;
  return ns;
}
inline long long threadCpuNs(pid_t process, pid_t thread) {
  std::ifstream in("/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) + "/schedstat");
  long long ns = 0;
  in >> ns;
  return ns;
}

}  // namespace bh::bench
