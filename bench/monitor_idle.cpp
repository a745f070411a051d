// A door idling at the board's prompt with a caller on loopback, first with
// no monitor, then with one attached, each for SECONDS (default 60): the
// door's processor time from its thread's schedstat (nanoseconds; the door
// runs a few microseconds a second, which whole milliseconds cannot show),
// the change the monitor makes, and the bytes per second the monitor is sent
// (the status line's time field only). Every figure has the load beside it.
// Goals: with no monitor the idle cost stays at most 1% of a core (as the
// door idles without one); with a monitor as well; and the monitor is sent
// well under 100 bytes a second.
//   bench_monitor_idle [SECONDS]
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "bench/bench_door.h"
#include "bench/bench_monitor.h"
#include "bench/machine_load.h"

namespace {

using Steady = std::chrono::steady_clock;

// The door runs on the process's main thread; the caller and the monitor on another.
long long doorCpuNs() { return bh::bench::threadCpuNs(getpid(), getpid()); }

struct IdleFigures {
  double percent = -1;
  std::string load;
  double monitorBytesPerSecond = 0;
};

// The door's share of a core while this thread (the caller, and the monitor
// when there is one) waits idleSeconds.
IdleFigures idleFor(int seconds, bh::bench::BenchCaller& caller, bh::bench::BenchMonitor* monitor) {
  const long long doorBefore = doorCpuNs();
  const std::size_t bytesBefore = monitor != nullptr ? monitor->bytes : 0;
  const auto start = Steady::now(), until = start + std::chrono::seconds(seconds);
  while (Steady::now() < until) {
    if (!caller.readSome(monitor != nullptr ? 0 : 100)) return {};
    if (monitor != nullptr && !monitor->readSome(100)) return {};
  }
  const double wall = std::chrono::duration<double>(Steady::now() - start).count();
  const double door = static_cast<double>(doorCpuNs() - doorBefore) / 1e9;
  IdleFigures r;
  r.percent = 100.0 * door / wall;
  r.load = bh::bench::machineLoad();
  if (monitor != nullptr) r.monitorBytesPerSecond = static_cast<double>(monitor->bytes - bytesBefore) / wall;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bh;
  const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 60;
  IdleFigures alone, watched;
  const int code = bench::runBenchDoor([&](bench::BenchCaller& caller, HostPlatform&) {
    if (!caller.waitFor("Press <ENTER> To Continue", 0)) return;
    caller.type("\r");
    if (!caller.waitFor("Hall Of Kings", 0)) return;
    caller.drainQuiet(500);
    alone = idleFor(seconds, caller, nullptr);
    bench::BenchMonitor monitor(1);
    if (!monitor.ok()) return;
    // The first whole screen, then only the idle prompt's changes.
    for (const auto until = Steady::now() + std::chrono::seconds(1); Steady::now() < until;) monitor.readSome(50);
    watched = idleFor(seconds, caller, &monitor);
    caller.type("qy");
    caller.waitFor("Press Any Key", 0);
    caller.type("\r");
    caller.drainQuiet(500);
  });
  if (alone.percent < 0 || watched.percent < 0) {
    std::printf("FAIL: the scene did not play (exit code %d)\n", code);
    return 1;
  }
  const bool ok = alone.percent <= 1.0 && watched.percent <= 1.0 && watched.monitorBytesPerSecond < 100;
  std::printf("idle at the board, %d s each: no monitor %.5f%% of a core (%s); one monitor %.5f%% of a core, "
              "%.1f bytes/s to it (%s); the monitor adds %+.0f%%\n",
              seconds, alone.percent, alone.load.c_str(), watched.percent, watched.monitorBytesPerSecond,
              watched.load.c_str(), alone.percent > 0 ? 100.0 * (watched.percent - alone.percent) / alone.percent : 0.0);
  std::printf("%s: at most 1%% of a core either way, under 100 bytes/s to the monitor\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
