// Round trip from an arrow key the caller sends (ESC [ C, ESC [ D) to the
// first byte of the door's answer, on loopback: the cursor bar moving on the
// first board. The key decoder takes the whole sequence from one read, so an
// arrow is as quick as a digit. Goal: p99 below 1 ms.
#include <vector>

#include "bench/round_trip.h"

int main() {
  using namespace bh;
  constexpr int samples = 1000;
  std::vector<double> ms;
  const int code = bench::runBenchDoor([&](bench::BenchCaller& caller, HostPlatform&) {
    if (!bench::reachFirstBoard(caller)) return;
    for (int i = 0; i < samples; ++i)
      if (!bench::timeFirstByte(caller, [&] { caller.type(i % 2 == 0 ? "\x1b[C" : "\x1b[D"); }, ms)) return;
    bench::leaveGame(caller);
  });
  return bench::reportRoundTrips(ms, code, "keys", 1.0);
}
