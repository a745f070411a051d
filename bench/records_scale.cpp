// The score file at 1,000,000 players: building the Top 15, adding a new
// player and saving the last player's record. Prints the median of several
// runs of each. The whole door's logon and Top 15 at that size are measured
// by bench_records_door_scale.
//   bench_records_scale [players]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "context.h"
#include "door/run/program_exit.h"
#include "platform/host_files.h"
#include "platform/system_clock.h"
#include "platform/text_console.h"
#include "records/records_state.h"
#include "records/score_file.h"
#include "records/top_board.h"
#include "bench/machine_load.h"

namespace {

using namespace bh;

// Odd, so the sorted times have a true middle one.
constexpr int runs = 15;

// Nothing is reset between runs, so the work must be repeatable on the state its last run left.
double medianMs(const std::function<void()>& work) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto began = std::chrono::steady_clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
  }
  std::sort(ms.begin(), ms.end());
  // Index 7 of 0 to 14; a few slow runs, such as a cold first one, don't move it.
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const long long players = argc > 1 ? std::atoll(argv[1]) : 1000000;
  char tmpl[] = "/tmp/bh-bench-scale-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  std::string dir = tmpl;
  HostFileSystem files(dir);
  std::string data;
  data.reserve(static_cast<std::size_t>(players) * scoreRecordSize);
  for (long long i = 0; i < players; ++i) {
    // Spreads the totals out of file order: players 0 to 3 get 0, 7919, 15838 and 3757. The values
    // repeat only after 20000 players, so a million players share each total 50 at a time and the
    // ranking has many ties.
    const auto total = static_cast<std::int32_t>((i * 7919) % 20000);
    auto r = encodeScoreRecord(ScoreRecord{"PLAYER " + std::to_string(i), total, 10});
    data.append(r.begin(), r.end());
  }
  if (!files.writeAll("BHScores.dat", data)) return 1;

  TextConsole console;
  SystemClock clock;
  Context ctx;
  ctx.platform.console = &console;
  ctx.platform.clock = &clock;
  ctx.platform.files = &files;

  // Printed with the time, to show that the table was really filled.
  std::size_t shown = 0;
  double top = medianMs([&] { runWithExitSteps(ctx.exit, [&] { shown = readScoreTable(ctx.dataFiles).top.size(); }); });

  int newcomer = 0;
  double add = medianMs([&] {
    ctx.door.userFirstName = "Newcomer";
    // Each run needs a name not yet in the file, Newcomer 0 to Newcomer 14; a repeated name would
    // time only finding the player.
    ctx.door.userLastName = std::to_string(newcomer++);
    runWithExitSteps(ctx.exit, [&] { addPlayerIfMissing(ctx.playerRecords); });
  });

  ctx.door.userFirstName = "Player";
  ctx.door.userLastName = std::to_string(players - 1);
  // Loaded once outside the timing, so the figure below covers the save alone.
  runWithExitSteps(ctx.exit, [&] { loadPlayerRecord(ctx.playerRecords); });
  double save = medianMs([&] {
    // Changes the total so that each run has new points to save.
    ctx.records.playerTotal += 1;
    runWithExitSteps(ctx.exit, [&] { savePlayerRecord(ctx.playerRecords); });
  });

  std::printf("%lld players (file %zu bytes), median of %d runs (%s):\n", players, data.size(), runs,
              bh::bench::machineLoad().c_str());
  // The goals are only printed beside the figures; missing one doesn't change the exit code.
  std::printf("  Top 15 (all records ranked, %zu shown): %.2f ms (goal 50 ms)\n", shown, top);
  std::printf("  addPlayerIfMissing, new player:        %.2f ms (goal 20 ms)\n", add);
  std::printf("  savePlayerRecord, last record:         %.2f ms (goal 20 ms)\n", save);
  std::filesystem::remove_all(dir);
  return 0;
}
