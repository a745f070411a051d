// A door nobody watches, idle at its prompt: the real program with a TCP
// caller and no terminal, as a BBS's daemon runs it. It sleeps through the
// seconds (the kernel's count of the times it went to sleep of its own
// accord), yet a hang-up or a monitor that attaches is answered at once.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "harness/door_run.h"
#include "harness/monitor_run.h"
#include "support/door_texts.h"

namespace bh::harness {
namespace {

// Long enough that a door waking every second would show it five times over;
// the figure over a whole minute is the benchmark's.
constexpr int idleWindowMs = 6000;
// A door on its way into the long sleep still takes its short steps for the
// second after the caller's last key.
constexpr int settleMs = 1500;
constexpr long mostWakeUps = 2;

// Times the process went to sleep of its own accord so far.
long wakeUps(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

DoorRunOptions headlessAtTheBoard() {
  return {.args = {"1"},
          .link = CallerLink::tcp,
          .files = {{"BH.1", "BBSNAME Bramble Test BBS\r\nBBSTYPE DOOR32\r\nSTATUS ON\r\n"},
                    {"DOOR32.SYS", "2\r\n0\r\n38400\r\nTest BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n1\r\n"}},
          .headless = true};
}

void toTheBoard(DoorRun& door) {
  ASSERT_TRUE(door.waitForCaller(titlePrompt)) << door.caller().dump(1, 24);
  door.type("\r");
  ASSERT_TRUE(door.waitForCaller(boardLegend)) << door.caller().dump(1, 24);
  door.pump(settleMs);
}

TEST(IdleDoor, NobodyWatchingItSleepsThroughTheSecondsAndAHangUpStillEndsItAtOnce) {
  DoorRun door(headlessAtTheBoard());
  ASSERT_NO_FATAL_FAILURE(toTheBoard(door));
  const long before = wakeUps(door.pid());
  ASSERT_GE(before, 0);
  door.pump(idleWindowMs);
  const long woke = wakeUps(door.pid()) - before;
  EXPECT_LE(woke, mostWakeUps) << "in " << idleWindowMs << " ms at the board";

  const auto hungUp = std::chrono::steady_clock::now();
  door.hangUp();
  EXPECT_EQ(door.waitExit(5000), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - hungUp, std::chrono::seconds(5));
}

TEST(IdleDoor, AMonitorAttachingToItSeesTheTimeFieldCountingAtOnce) {
  DoorRun door(headlessAtTheBoard());
  ASSERT_NO_FATAL_FAILURE(toTheBoard(door));
  MonitorRun mon({.args = {"--monitor", "1"}, .folder = door.folder()});
  auto field = [&] { return mon.screen().rowText(25).substr(73); };
  ASSERT_TRUE(mon.waitFor([&] { return mon.screen().contains(boardLegend); }, &door, 5000));
  const std::string first = field();
  // The door woke for the monitor and keeps the field current every second
  // again: it changes within two.
  EXPECT_TRUE(mon.waitFor([&] { return field() != first; }, &door, 2500)) << first;
}

}  // namespace
}  // namespace bh::harness
