// Round trip from a key the caller sends to the first byte of the door's
// answer, on loopback: the cursor bar moving on the first board. Goal: p99
// below 5 ms.
#include <vector>

#include "bench/round_trip.h"

int main() {
  using namespace bh;
  constexpr int samples = 1000;
  std::vector<double> ms;
  const int code = bench::runBenchDoor([&](bench::BenchCaller& caller, HostPlatform&) {
    if (!bench::reachFirstBoard(caller)) return;
    for (int i = 0; i < samples; ++i)
      if (!bench::timeFirstByte(caller, [&] { caller.type(i % 2 == 0 ? "6" : "4"); }, ms)) return;
    bench::leaveGame(caller);
  });
  return bench::reportRoundTrips(ms, code, "keys", 5.0);
}
