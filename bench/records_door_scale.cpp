// The two screens a caller waits for that read the whole score file, through
// the whole door on a TCP caller: the logon (ENTER at the title to the last
// byte of the board; the player's record is looked up, last in the file) and
// the Top 15 (the key S to the board's last byte), with 20 players and with
// 1,000,000. Best of three runs of the door for each size.
// Goal: at 1,000,000 players each at most 25 ms over its time with 20.
//   bench_records_door_scale [players]   (the large size; default 1000000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/bench_door.h"
#include "records/score_file.h"

namespace {

using namespace bh;
using Clock = std::chrono::steady_clock;

constexpr int runs = 3;
constexpr int smallFile = 20;
constexpr double goalOverSmallMs = 25.0;
// Nothing more from the door for this long: the screen is complete.
constexpr int quietMs = 100;

// A score file of n players named "PLAYER 0" ... with totals spread below King.
std::string scoreFileOf(long long n) {
  std::string data;
  data.reserve(static_cast<std::size_t>(n) * scoreRecordSize);
  for (long long i = 0; i < n; ++i) {
    const auto total = static_cast<std::int32_t>((i * 7919) % 10000);
    auto r = encodeScoreRecord(ScoreRecord{"PLAYER " + std::to_string(i), total, 10});
    data.append(r.begin(), r.end());
  }
  return data;
}

// Milliseconds from now until the last byte of the screen that ends in
// `ending` has arrived (the door then sends nothing for quietMs).
double screenTime(bench::BenchCaller& caller, const std::string& key, const std::string& ending) {
  const std::size_t from = caller.received.size();
  const auto sent = Clock::now();
  caller.type(key);
  if (!caller.waitFor(ending, from)) return -1;
  auto last = Clock::now();
  for (;;) {
    const std::size_t before = caller.received.size();
    if (!caller.readSome(quietMs)) break;
    if (caller.received.size() == before) break;
    last = Clock::now();
  }
  return std::chrono::duration<double, std::milli>(last - sent).count();
}

struct Times {
  double logon = 1e9, top = 1e9;
};

Times measure(const std::string& scores) {
  Times best;
  for (int run = 0; run < runs; ++run) {
    double logon = -1, top = -1;
    const int code = bench::runBenchDoor(
        [&](bench::BenchCaller& caller, HostPlatform&) {
          if (!caller.waitFor("Press <ENTER> To Continue", 0)) return;
          caller.drainQuiet(quietMs);
          logon = screenTime(caller, "\r", "Hall Of Kings");
          top = screenTime(caller, "s", "Press <ENTER> To Continue");
          const std::size_t from = caller.received.size();
          caller.type("\r");
          caller.drainQuiet(quietMs);
          caller.type("q");
          caller.waitFor("(Y/n)", from);
          caller.type("y");
          caller.waitFor("Press Any Key", from);
          caller.type("\r");
          caller.drainQuiet(quietMs);
        },
        [&](Context&) { std::ofstream("BHScores.dat", std::ios::binary) << scores; });
    if (code != 0 || logon < 0 || top < 0) {
      std::fprintf(stderr, "run %d failed (exit code %d)\n", run + 1, code);
      std::exit(1);
    }
    best.logon = std::min(best.logon, logon);
    best.top = std::min(best.top, top);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const long long players = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const Times small = measure(scoreFileOf(smallFile));
  const std::string large = scoreFileOf(players);
  const Times big = measure(large);
  std::printf("best of %d runs, TCP caller on loopback\n", runs);
  std::printf("%-10s %12s %12s\n", "players", "logon ms", "Top 15 ms");
  std::printf("%-10d %12.2f %12.2f\n", smallFile, small.logon, small.top);
  std::printf("%-10lld %12.2f %12.2f   (file %zu bytes)\n", players, big.logon, big.top, large.size());
  const bool ok = big.logon - small.logon <= goalOverSmallMs && big.top - small.top <= goalOverSmallMs;
  std::printf("%s: each at most %.0f ms over its time with %d players\n", ok ? "PASS" : "FAIL", goalOverSmallMs,
              smallFile);
  return ok ? 0 : 1;
}
