// Round trip from an arrow key the caller sends (ESC [ C, ESC [ D) to the
// first byte of the door's answer, on loopback: the cursor bar moving on the
// first board. The key decoder takes the whole sequence from one read, so an
// arrow is as quick as a digit. Goal: p99 below 1 ms.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_door.h"

int main() {
  using namespace bh;
  constexpr int samples = 1000;
  std::vector<double> ms;
  const int code = bench::runBenchDoor([&](bench::BenchCaller& caller, HostPlatform&) {
    if (!caller.waitFor("Press <ENTER> To Continue", 0)) return;
    caller.type("\r");
    if (!caller.waitFor("Hall Of Kings", 0)) return;
    caller.drainQuiet(300);
    for (int i = 0; i < samples; ++i) {
      const std::size_t before = caller.received.size();
      const auto start = std::chrono::steady_clock::now();
      caller.type(i % 2 == 0 ? "\x1b[C" : "\x1b[D");
      while (caller.received.size() == before)
        if (!caller.readSome(2000)) return;
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      caller.drainQuiet(20);  // the rest of the answer, before the next key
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
  std::printf("%zu keys: p50 %.3f ms, p99 %.3f ms, max %.3f ms (exit code %d)\n", ms.size(), at(0.5), at(0.99),
              ms.back(), code);
  const bool ok = at(0.99) < 1.0;
  std::printf("%s: p99 below 1 ms\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
