// What the cursor-key decoding costs a caller's keys, through the serial
// stack and the real idle wait: an arrow sent in one write (goal: p99 below
// 1 ms, as any key), an arrow whose bytes come in two writes 5 ms apart
// (measured from the second), and a lone ESC, which the door holds for the
// rest of a sequence that never comes (goal: within 60 ms, the 50 ms wait
// and a little).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "door/io/key_input.h"
#include "waiting_door.h"
#include "bench/machine_load.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Kind {
  const char* what;
  std::string first, second;  // written 5 ms apart; the key is timed from the last write
  std::uint8_t key;
  double goalMs;
};

bool measure(const Kind& kind, int samples) {
  bench::WaitingDoor door(true, true);
  std::vector<std::atomic<Clock::rep>> sentAt(static_cast<std::size_t>(samples));
  std::atomic<int> taken{0};
  const int fd = door.callerIn.write;
  std::thread caller([&] {
    for (int i = 0; i < samples; ++i) {
      while (taken.load() < i) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      const std::string* last = &kind.first;
      if (!kind.second.empty()) {
        if (::write(fd, kind.first.data(), kind.first.size()) < 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        last = &kind.second;
      }
      // Before the write: the door may take the key before this thread runs again.
      sentAt[static_cast<std::size_t>(i)].store(Clock::now().time_since_epoch().count());
      if (::write(fd, last->data(), last->size()) < 0) return;
    }
  });
  std::vector<double> ms;
  bool right = true;
  for (int i = 0; i < samples; ++i) {
    right = bh::getKey(door.ctx.keyWait) == kind.key && right;
    const Clock::time_point sent{Clock::duration{sentAt[static_cast<std::size_t>(i)].load()}};
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    taken.store(i + 1);
  }
  caller.join();
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]; };
  const bool ok = right && at(0.99) < kind.goalMs;
  std::printf("%-26s %d keys: p50 %.3f ms, p99 %.3f ms, max %.3f ms  %s  (%s)\n", kind.what, samples, at(0.5),
              at(0.99), ms.back(), !right ? "WRONG KEY" : ok ? "ok" : "OVER GOAL", bh::bench::machineLoad().c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int samples = argc > 1 ? std::max(50, std::atoi(argv[1])) : 500;
  const Kind kinds[] = {
      {"arrow in one write", "\x1b[C", "", '6', 1.0},
      {"arrow in two writes", "\x1b", "[D", '4', 1.0},
      {"lone ESC", "\x1b", "", 0x1B, 60.0},
  };
  bool ok = true;
  for (const Kind& k : kinds) ok = measure(k, k.key == 0x1B ? std::max(50, samples / 10) : samples) && ok;
  return ok ? 0 : 1;
}
