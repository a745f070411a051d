// Start-up to the title with --charset=auto, on loopback: against a UTF-8
// terminal that answers the cursor-position requests at once, and against
// one that stays silent (the probe then waits its one second), with the
// CP437 start-up (--charset=cp437) beside them. The RIP check's own wait is in every
// figure. Goal for the silent terminal: no more than 1.2 s above CP437.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/bench_door.h"
#include "bench/machine_load.h"

namespace {

constexpr const char* titlePrompt = "Press <ENTER> To Continue";

struct Run {
  const char* what;
  bool charsetAuto;
  bool answers;
};

// Seconds from the connection to the title's prompt, or a negative figure;
// utf8 is what the door chose.
double startUp(const Run& run, bool& utf8) {
  using namespace bh;
  double seconds = -1;
  Context* door = nullptr;
  bench::runBenchDoor(
      [&](bench::BenchCaller& caller, HostPlatform&) {
        const auto start = std::chrono::steady_clock::now();
        int answered = 0;
        while (caller.received.find(titlePrompt) == std::string::npos) {
          if (!caller.readSome(5)) return;
          if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) return;
          // A UTF-8 terminal on row 3: one column on for the box character.
          std::size_t requests = 0;
          for (std::size_t at = caller.received.find("\x1b[6n"); at != std::string::npos;
               at = caller.received.find("\x1b[6n", at + 1))
            ++requests;
          for (; run.answers && answered < static_cast<int>(requests); ++answered)
            caller.type(answered == 0 ? "\x1b[3;1R" : "\x1b[3;2R");
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        utf8 = door->link.utf8;  // settled before the title was sent
        caller.type("\rqy");
        caller.waitFor("Press Any Key", 0);
        caller.type("\r");
        caller.drainQuiet(300);
      },
      [&](Context& ctx) {
        ctx.link.charsetChosen = true;  // --charset=cp437 or --charset=auto
        ctx.link.charsetAuto = run.charsetAuto;
        door = &ctx;
      });
  return seconds;
}

}  // namespace

int main() {
  const Run runs[] = {
      {"cp437 (no probe)", false, false},
      {"auto, answering terminal", true, true},
      {"auto, silent terminal", true, false},
  };
  double figures[3] = {};
  bool utf8[3] = {};
  for (int i = 0; i < 3; ++i) {
    figures[i] = startUp(runs[i], utf8[i]);
    std::printf("%-26s %.3f s to the title, %s  (%s)\n", runs[i].what, figures[i], utf8[i] ? "UTF-8" : "CP437",
                bh::bench::machineLoad().c_str());
  }
  const bool ok = figures[0] > 0 && figures[1] > 0 && figures[2] > 0 && figures[2] - figures[0] < 1.2 &&
                  !utf8[0] && utf8[1] && !utf8[2];
  std::printf("%s: a silent terminal adds %.3f s, an answering one %.3f s\n", ok ? "PASS" : "FAIL",
              figures[2] - figures[0], figures[1] - figures[0]);
  return ok ? 0 : 1;
}
