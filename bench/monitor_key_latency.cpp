// From a key the sysop types on an attached monitor to the first byte of the
// change on the caller's screen (the cursor bar moving on the first board),
// the caller on loopback TCP. Goal: p99 below 5 ms.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_door.h"
#include "bench/bench_monitor.h"

int main() {
  using namespace bh;
  constexpr int samples = 1000;
  std::vector<double> ms;
  const int code = bench::runBenchDoor([&](bench::BenchCaller& caller, HostPlatform&) {
    if (!caller.waitFor("Press <ENTER> To Continue", 0)) return;
    caller.type("\r");
    if (!caller.waitFor("Hall Of Kings", 0)) return;
    caller.drainQuiet(300);
    bench::BenchMonitor monitor(1);
    if (!monitor.ok()) return;
    while (monitor.frames.size() < 3)
      if (!monitor.readSome(2000)) return;
    for (int i = 0; i < samples; ++i) {
      const std::size_t before = caller.received.size();
      const auto start = std::chrono::steady_clock::now();
      monitor.keys(i % 2 == 0 ? "6" : "4");
      while (caller.received.size() == before)
        if (!caller.readSome(2000)) return;
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      caller.drainQuiet(20);  // the rest of the answer, before the next key
      // The monitor keeps reading too, as a sysop's terminal does.
      for (std::size_t had = monitor.bytes + 1; had != monitor.bytes;) {
        had = monitor.bytes;
        if (!monitor.readSome(0)) return;
      }
    }
    caller.type("qy");
    caller.waitFor("Press Any Key", 0);
    caller.type("\r");
    caller.drainQuiet(500);
  });
  if (ms.empty()) {
    std::printf("FAIL: no samples (exit code %d)\n", code);
    return 1;
  }
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]; };
  std::printf("%zu monitor keys: p50 %.3f ms, p99 %.3f ms, max %.3f ms (exit code %d)\n", ms.size(), at(0.5),
              at(0.99), ms.back(), code);
  const bool ok = at(0.99) < 5.0;
  std::printf("%s: p99 below 5 ms\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
