// Exec to the title, for a drop-file door on standard I/O as a BBS runs it
// (a socket pair, no controlling terminal): the usual start-up with its
// RIP probe beside the ways that send no probe at all (--charset=utf8, the
// control file's NORIP, the /N switch, a drop file that says RIP). Rounds
// are interleaved so a busy moment hits every kind alike. Goal: every
// probe-less start within 50 ms of exec (the median of its rounds).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/drop_file_start.h"
#include "bench/machine_load.h"

namespace {

namespace fs = std::filesystem;

constexpr double goalMs = 50;
constexpr int rounds = 9;

// DOOR32.SYS with the emulation (line 10) given: 1 ANSI, 3 RIP.
std::string door32(int emulation) {
  return "0\r\n0\r\n38400\r\nBench BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n" + std::to_string(emulation) +
         "\r\n1\r\n";
}

struct Kind {
  const char* what;
  std::vector<std::string> args;  // after the node and the drop file
  const char* controlFile;        // BH.1
  int emulation;
  bool probes;                    // the RIP probe runs (no goal)
};

// Milliseconds from fork-and-exec to the title's prompt on the caller's
// side, or a negative figure when it never came.
double startUp(const fs::path& folder, const Kind& kind) {
  std::ofstream(folder / "BH.1", std::ios::binary) << kind.controlFile;
  std::ofstream(folder / "door32.sys", std::ios::binary) << door32(kind.emulation);
  std::vector<std::string> args{"1", "--dropfile=door32.sys", "--link=stdio", "--log=off"};
  args.insert(args.end(), kind.args.begin(), kind.args.end());
  return bh::bench::execToTitleMs(BH_BENCH_DOOR_BINARY, folder, args);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main() {
  const Kind kinds[] = {
      {"default (RIP probe)", {}, "", 1, true},
      {"--charset=utf8", {"--charset=utf8"}, "", 1, false},
      {"NORIP line", {}, "NORIP\r\n", 1, false},
      {"/N switch", {"/N"}, "", 1, false},
      {"drop file says RIP", {}, "", 3, false},
  };
  const fs::path folder = fs::temp_directory_path() / ("bh-first-screen-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::copy_file(fs::path(BH_BENCH_DATA_DIR) / "BHOLT.ANS", folder / "BHOLT.ANS", fs::copy_options::overwrite_existing);
  std::vector<std::vector<double>> figures(std::size(kinds));
  bool ok = true;
  for (int round = 0; round < rounds; ++round)
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
      if (kinds[k].probes && round >= 3) continue;  // its 1.6 s are known after a few
      const double ms = startUp(folder, kinds[k]);
      if (ms < 0) ok = false;
      figures[k].push_back(ms);
    }
  std::printf("exec to the title, drop-file door on stdio, median of its rounds (%s)\n",
              bh::bench::machineLoad().c_str());
  for (std::size_t k = 0; k < std::size(kinds); ++k) {
    const double m = median(figures[k]);
    const double worst = *std::max_element(figures[k].begin(), figures[k].end());
    const bool met = kinds[k].probes || (m >= 0 && m <= goalMs);
    ok = ok && met;
    std::printf("  %-22s %8.1f ms  (worst %.1f ms, %zu rounds)%s\n", kinds[k].what, m, worst, figures[k].size(),
                met ? "" : "  over the goal");
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  std::printf("%s: every start without a probe within %.0f ms of exec\n", ok ? "PASS" : "FAIL", goalMs);
  return ok ? 0 : 1;
}
