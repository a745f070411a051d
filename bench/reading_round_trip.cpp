// A move on the board as the caller gets it, on the designed screens and in
// the screen-reader mode, one run each on loopback: the arrow keys step the
// cursor right and left, and each step is timed from the key to the first
// byte of the door's answer; the whole answer's bytes give its time at 2400
// baud. Goal: the reading's p99 no slower than the screen's (with 0.5 ms of
// loopback noise allowed), and its line no longer than the screen's update.
#include "bench/round_trip.h"

#include <numeric>

namespace {

struct MoveFigures {
  std::vector<double> ms;
  std::vector<double> bytes;
  int code = -1;
};

constexpr int movesTimed = 500;
constexpr double charsPerSecondAt2400 = 240.0;
constexpr double noiseMs = 0.5;

MoveFigures timeMoves(bool screenReader) {
  MoveFigures f;
  f.code = bh::bench::runBenchDoor(
      [&](bh::bench::BenchCaller& caller, bh::HostPlatform&) {
        if (!caller.waitFor("Press <ENTER> To Continue", 0)) return;
        caller.type("\r");
        if (!caller.waitFor(screenReader ? "cards left." : "Hall Of Kings", 0)) return;
        caller.drainQuiet(300);
        for (int i = 0; i < movesTimed; ++i) {
          const std::size_t before = caller.received.size();
          if (!bh::bench::timeFirstByte(caller, [&] { caller.type(i % 2 == 0 ? "\x1b[C" : "\x1b[D"); }, f.ms)) return;
          f.bytes.push_back(static_cast<double>(caller.received.size() - before));
        }
        bh::bench::leaveGame(caller);
      },
      [&](bh::Context& ctx) { ctx.door.screenReader = screenReader; });
  return f;
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

double mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

void report(const char* what, const MoveFigures& f) {
  const double bytes = mean(f.bytes);
  std::printf("%-16s %zu moves: p50 %.3f ms, p99 %.3f ms, max %.3f ms; %.1f bytes a move, %.0f ms at 2400 baud "
              "(exit code %d)\n",
              what, f.ms.size(), percentile(f.ms, 0.5), percentile(f.ms, 0.99), percentile(f.ms, 1.0), bytes,
              1000.0 * bytes / charsPerSecondAt2400, f.code);
}

}  // namespace

int main() {
  const MoveFigures screen = timeMoves(false);
  const MoveFigures reading = timeMoves(true);
  report("designed screen", screen);
  report("screen reader", reading);
  std::printf("(%s)\n", bh::bench::machineLoad().c_str());
  if (screen.ms.size() != movesTimed || reading.ms.size() != movesTimed) {
    std::printf("FAIL: a run stopped before its moves were timed\n");
    return 1;
  }
  const bool fastEnough = percentile(reading.ms, 0.99) <= percentile(screen.ms, 0.99) + noiseMs;
  const bool shortEnough = mean(reading.bytes) <= mean(screen.bytes);
  std::printf("%s: the reading's p99 within %.1f ms of the screen's, and its bytes no more\n",
              fastEnough && shortEnough ? "PASS" : "FAIL", noiseMs);
  return fastEnough && shortEnough ? 0 : 1;
}
