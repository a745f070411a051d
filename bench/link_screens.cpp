// Bytes and write calls that the title screen and the first board screen
// take to a TCP caller. Goal: every byte in at most 4 writes per screen.
#include <cstdio>

#include "bench/bench_door.h"
#include "platform/posix/fd_link.h"

int main() {
  using namespace bh;
  struct Screen {
    const char* name;
    const char* prompt;
    const char* key;
    std::uint64_t writes = 0, bytes = 0;
  };
  Screen screens[] = {{"title (with start-up and RIP probe)", "Press <ENTER> To Continue", "\r"},
                      {"first board", "Hall Of Kings", "q"}};
  const int code = bench::runBenchDoor([&](bench::BenchCaller& caller, HostPlatform& host) {
    std::uint64_t writesBefore = 0, bytesBefore = 0;
    std::size_t from = 0;
    for (auto& s : screens) {
      if (!caller.waitFor(s.prompt, from)) return;
      auto* link = dynamic_cast<FdLink*>(host.connection().opened());
      if (link == nullptr) return;
      // The screen is complete once all the door wrote has arrived and its
      // count has caught up (a write returns a moment after its bytes land).
      for (int tries = 0; caller.received.size() != link->bytesWritten() && tries < 5000; ++tries)
        if (!caller.readSome(1)) return;
      s.writes = link->writeCalls() - writesBefore;
      s.bytes = link->bytesWritten() - bytesBefore;
      writesBefore = link->writeCalls();
      bytesBefore = link->bytesWritten();
      from = caller.received.size();
      caller.type(s.key);
    }
    caller.type("y");
    caller.waitFor("Press Any Key", from);
    caller.type("\r");
    caller.drainQuiet(500);
  });
  std::printf("exit code %d\n", code);
  bool ok = code == 0;
  for (const auto& s : screens) {
    std::printf("%-40s %6llu bytes in %llu writes\n", s.name, static_cast<unsigned long long>(s.bytes),
                static_cast<unsigned long long>(s.writes));
    ok = ok && s.writes >= 1 && s.writes <= 4;
  }
  std::printf("%s: at most 4 writes per screen\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
