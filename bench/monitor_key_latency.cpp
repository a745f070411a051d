// From a key the sysop types on an attached monitor to the first byte of the
// change on the caller's screen (the cursor bar moving on the first board),
// the caller on loopback TCP. Goal: p99 below 5 ms.
#include <vector>

#include "bench/bench_monitor.h"
#include "bench/round_trip.h"

int main() {
  using namespace bh;
  std::vector<double> ms;
  const int code = bench::runBenchDoor([&](bench::BenchCaller& caller, HostPlatform&) {
    if (!bench::reachFirstBoard(caller)) return;
    bench::BenchMonitor monitor(1);
    if (!monitor.ok()) return;
    while (monitor.frames.size() < 3)
      if (!monitor.readSome(2000)) return;
    for (int i = 0; i < bench::roundTripSamples; ++i) {
      if (!bench::timeFirstByte(caller, [&] { monitor.keys(i % 2 == 0 ? "6" : "4"); }, ms)) return;
      // The monitor keeps reading too, as a sysop's terminal does.
      for (std::size_t had = monitor.bytes + 1; had != monitor.bytes;) {
        had = monitor.bytes;
        if (!monitor.readSome(0)) return;
      }
    }
    bench::leaveGame(caller);
  });
  return bench::reportRoundTrips(ms, code, "monitor keys", 5.0);
}
