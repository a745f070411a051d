// The parts the round-trip benchmarks share: bringing the TCP caller to the
// first board, timing a key to the first byte of the door's answer, leaving
// the game, the percentile report against a goal, and the whole benchmark for
// keys the caller types.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/bench_door.h"
#include "bench/machine_load.h"

namespace bh::bench {

// Keys timed in each round-trip benchmark.
constexpr int roundTripSamples = 1000;

// Past the title to the first board, with its drawing read: false when the
// door did not get there.
inline bool reachFirstBoard(BenchCaller& caller) {
  if (!caller.waitFor("Press <ENTER> To Continue", 0)) return false;
  caller.type("\r");
  if (!caller.waitFor("Hall Of Kings", 0)) return false;
  caller.drainQuiet(300);
  return true;
}

// Calls sendKey and adds the time until the caller's first byte of the answer
// to ms, then reads the rest of the answer before the next key. False when the
// door stopped answering.
template <class SendKey>
bool timeFirstByte(BenchCaller& caller, SendKey&& sendKey, std::vector<double>& ms) {
  const std::size_t before = caller.received.size();
  const auto start = std::chrono::steady_clock::now();
  sendKey();
  while (caller.received.size() == before)
    if (!caller.readSome(2000)) return false;
  ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  caller.drainQuiet(20);  // the rest of the answer, before the next key
  return true;
}

// Quits the game and reads the door out to its end.
inline void leaveGame(BenchCaller& caller) {
  caller.type("qy");
  caller.waitFor("Press Any Key", 0);
  caller.type("\r");
  caller.drainQuiet(500);
}

// Prints p50, p99 and max of ms (as "N <what>: ...") and whether p99 is below
// goalMs; returns the benchmark's exit code.
inline int reportRoundTrips(std::vector<double> ms, int code, const char* what, double goalMs) {
  if (ms.empty()) {
    std::printf("FAIL: no samples (exit code %d)\n", code);
    return 1;
  }
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]; };
  std::printf("%zu %s: p50 %.3f ms, p99 %.3f ms, max %.3f ms (exit code %d)  (%s)\n", ms.size(), what, at(0.5),
              at(0.99), ms.back(), code, bh::bench::machineLoad().c_str());
  const bool ok = at(0.99) < goalMs;
  std::printf("%s: p99 below %g ms\n", ok ? "PASS" : "FAIL", goalMs);
  return ok ? 0 : 1;
}

// The whole benchmark for the caller's own keys: on the first board the
// caller types first and second in turn, each timed to the door's answer.
inline int callerKeyRoundTrips(const char* first, const char* second, double goalMs) {
  std::vector<double> ms;
  const int code = runBenchDoor([&](BenchCaller& caller, HostPlatform&) {
    if (!reachFirstBoard(caller)) return;
    for (int i = 0; i < roundTripSamples; ++i)
      if (!timeFirstByte(caller, [&] { caller.type(i % 2 == 0 ? first : second); }, ms)) return;
    leaveGame(caller);
  });
  return reportRoundTrips(ms, code, "keys", goalMs);
}

}  // namespace bh::bench
