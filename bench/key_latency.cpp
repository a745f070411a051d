// Delay from a key arriving to the key wait returning it, for local keys and
// for a caller's keys through the serial stack. The key comes while the door
// sleeps in its idle wait. Goal: below 5 ms at the 99th percentile.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "door/io/key_input.h"
#include "waiting_door.h"
#include "bench/machine_load.h"

namespace {

using Clock = std::chrono::steady_clock;

bool measure(bool withCaller, int keys) {
  bench::WaitingDoor door(withCaller, true);
  std::vector<Clock::time_point> sentAt(static_cast<std::size_t>(keys));
  std::atomic<int> taken{0};

  std::thread typist([&] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pauseUs(2000, 12000);
    const bench::Pipe& pipe = withCaller ? door.callerIn : door.keyboardPipe;
    for (int i = 0; i < keys; ++i) {
      while (taken.load() < i) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
      sentAt[static_cast<std::size_t>(i)] = Clock::now();
      pipe.send(static_cast<char>('a' + i % 26));
    }
  });

  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(keys));
  for (int i = 0; i < keys; ++i) {
    bh::getKey(door.ctx.keyWait);
    const auto got = Clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(got - sentAt[static_cast<std::size_t>(i)]).count());
    taken.store(i + 1);
  }
  typist.join();

  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[static_cast<std::size_t>(q * (ms.size() - 1))]; };
  const bool ok = at(0.99) < 5.0;
  std::printf("%-6s %d keys: p50 %.3f ms, p99 %.3f ms, max %.3f ms  %s  (%s)\n", withCaller ? "caller" : "local",
              keys, at(0.5), at(0.99), ms.back(), ok ? "ok" : "OVER GOAL", bh::bench::machineLoad().c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int keys = argc > 1 ? std::max(100, std::atoi(argv[1])) : 2000;
  bool ok = measure(false, keys);
  ok = measure(true, keys) && ok;
  return ok ? 0 : 1;
}
