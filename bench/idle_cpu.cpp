// The processor a door uses while it waits 10 s at a prompt: local and with a
// caller, status line on and off. Goal: at most 1% of one core, and with the
// status line on its time field changes every second.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "door/io/key_input.h"
#include "waiting_door.h"
#include "bench/machine_load.h"

namespace {

double threadCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool measure(bool withCaller, bool statusOn, int seconds) {
  using Clock = std::chrono::steady_clock;
  bench::WaitingDoor door(withCaller, statusOn);

  // The time field as the sysop sees it, looked at whenever the door waits.
  std::string lastField;
  int changes = 0;
  double longestGap = 0;
  auto lastChange = Clock::now();
  door.ctx.platform.beforeWait.push_back([&] {
    const std::string field = door.console.rowText(25).substr(73);
    if (field == lastField) return;
    const auto now = Clock::now();
    if (!lastField.empty()) {
      ++changes;
      longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastChange).count());
    }
    lastField = field;
    lastChange = now;
  });

  std::thread presser([&] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    door.keyboardPipe.send('k');
  });
  const double cpuBefore = threadCpuSeconds();
  const auto wallBefore = Clock::now();
  bh::getKey(door.ctx.keyWait);
  const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
  const double cpu = threadCpuSeconds() - cpuBefore;
  presser.join();

  const double percent = 100.0 * cpu / wall;
  const bool cpuOk = percent <= 1.0;
  const bool fieldOk = !statusOn || (changes >= seconds - 1 && longestGap < 1.5);
  std::printf("%-6s status %-3s  %.1f s waited, %.3f s CPU = %.2f%% of a core", withCaller ? "caller" : "local",
              statusOn ? "on" : "off", wall, cpu, percent);
  if (statusOn) std::printf(", time field changed %d times, longest gap %.2f s", changes, longestGap);
  std::printf("  %s  (%s)\n", cpuOk && fieldOk ? "ok" : "OVER GOAL", bh::bench::machineLoad().c_str());
  return cpuOk && fieldOk;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  bool ok = true;
  for (bool withCaller : {false, true})
    for (bool statusOn : {true, false}) ok = measure(withCaller, statusOn, seconds) && ok;
  return ok ? 0 : 1;
}
