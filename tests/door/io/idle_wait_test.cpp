/*
 * Checks how the door gives up time while idle. detectMultitasker asks DOS which system it runs
 * under and returns a kind from 0 to 5; releaseSlice uses the kind stored in the context to pick
 * the interrupts that yield. sleepUntilNews runs the flush hooks, sleeps for a length worked out
 * from the clock, the last key and who is watching, and tells whether the second has moved on.
 * Fakes record each interrupt and the longest sleep asked for.
 */
#include "door/io/idle_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context.h"
#include "platform/linux_dos.h"
#include "platform/console_view.h"
#include "support/fake_connection.h"
#include "support/fake_dos.h"
#include "support/test_clock.h"
#include "support/test_idle.h"

namespace bh {
namespace {

// The sysop's console: the status line's time field is seen changing.
class ScreenView : public ConsoleView {
 public:
  void present(const TextConsole&) override {}
  // Having a screen is what matters here, since it makes the status line's clock something a
  // person can see.
  bool hasScreen() override { return true; }
};

// A caller's line and how its hang-up is learnt.
class HangUpLink : public FakeConnection {
 public:
  explicit HangUpLink(bool wakes) : wakes_(wakes) {}
  // When this is false nothing interrupts a sleep on hang-up, so the carrier has to be looked at
  // regularly.
  bool hangUpWakes() const override { return wakes_; }

 private:
  bool wakes_;
};

struct DosCase {
  const char* name;
  std::uint8_t major;
  bool desqview;
  std::uint8_t windowsAl;
  std::uint16_t trueBx;
  std::uint8_t kind;
};

TEST(DetectMultitasker, EveryKindFromTheDosAnswers) {
  // The true version has its major number in the low byte and the minor in the high one: 0x3205 is
  // 5 and 0x32, or 50, which means NT. The order of the questions shows where several answers
  // compete: OS/2, known from a major version of 10 or 20, beats DESQview, and DESQview beats
  // Windows.
  const DosCase cases[] = {
      {"DOS 3.30, nothing", 3, false, 0x00, 0x0000, 0},
      {"DOS 6 true version 6", 6, false, 0x00, 0x1606, 5},
      {"DOS 5 true version 5", 5, false, 0x80, 0x0005, 5},
      {"DOS 6 true version 4 (cannot be 5)", 6, false, 0x00, 0x0004, 0},
      {"DOS 10 is OS/2 1.x", 10, false, 0x00, 0x1606, 3},
      {"DOS 20 is OS/2 2.x even with DESQview answering", 20, true, 0x03, 0x1606, 3},
      {"DESQview", 6, true, 0x00, 0x1606, 1},
      {"DESQview wins over Windows", 6, true, 0x03, 0x1606, 1},
      {"Windows 3 enhanced", 6, false, 0x03, 0x1606, 2},
      {"Windows/386 2.x (01h) is not enhanced mode", 6, false, 0x01, 0x1606, 5},
      {"FFh is not enhanced mode", 6, false, 0xFF, 0x1606, 5},
      {"80h is not enhanced mode", 3, false, 0x80, 0x0000, 0},
      {"NT: true version 5.50", 5, false, 0x00, 0x3205, 4},
      {"true version 5.00 is not NT", 5, false, 0x00, 0x0005, 5},
      {"DOS 9 asks for the true version", 9, false, 0x00, 0x3205, 4},
  };
  for (const DosCase& c : cases) {
    FakeDos dos;
    dos.dosMajor = c.major;
    dos.desqview = c.desqview;
    dos.windowsAl = c.windowsAl;
    dos.trueVersionBx = c.trueBx;
    EXPECT_EQ(detectMultitasker(dos), c.kind) << c.name;
  }
}

TEST(DetectMultitasker, AsksOnlyWhatTheStepsNeed) {
  FakeDos os2;
  os2.dosMajor = 20;
  detectMultitasker(os2);
  // A major version of 20 settles the matter, so no further interrupt is made.
  ASSERT_EQ(os2.calls.size(), 1u);  // the version call only
  EXPECT_EQ(os2.calls[0].in.ah(), 0x30);

  FakeDos dos3;
  dos3.dosMajor = 3;
  detectMultitasker(dos3);
  EXPECT_EQ(dos3.count(0x21, 0x3306), 0u);  // no true version below DOS 5
  ASSERT_EQ(dos3.count(0x21, 0x2B01), 1u);
  for (const auto& c : dos3.calls) {
    if (c.in.ax == 0x2B01) {
      EXPECT_EQ(c.in.cx, 0x4445);
      EXPECT_EQ(c.in.dx, 0x5351);
    }
  }
  // Enhanced-mode Windows is still asked about on DOS 3, unlike the true version.
  EXPECT_EQ(dos3.count(0x2F, 0x1600), 1u);
}

TEST(DetectMultitasker, LinuxFindsNone) {
  LinuxDos dos;
  EXPECT_EQ(detectMultitasker(dos), 0);
}

struct SliceCase {
  std::uint8_t kind;
  bool dvAware;
  std::vector<std::pair<std::uint8_t, std::uint16_t>> calls;  // vector, AX
};

TEST(ReleaseSlice, EachKindGivesTimeItsOwnWayWithoutWaiting) {
  // Kind 1 makes its three calls in this order, and makes none when dvAware is false. Kind 6,
  // which no detection case above yields, does the same as kind 0.
  const SliceCase cases[] = {
      {0, false, {{0x28, 0}}},
      {1, true, {{0x15, 0x101A}, {0x15, 0x1000}, {0x15, 0x1025}}},
      {1, false, {}},
      {2, false, {{0x2F, 0x1680}}},
      {3, false, {{0x2F, 0x1680}, {0x28, 0}}},
      {4, false, {{0x2F, 0x1680}}},
      {5, false, {{0x2F, 0x1680}}},
      {6, false, {{0x28, 0}}},
  };
  for (const SliceCase& c : cases) {
    FakeDos dos;
    TestIdle idle;
    Context ctx;
    ctx.platform.dos = &dos;
    ctx.platform.idle = &idle;
    ctx.start.multitasker = c.kind;
    ctx.start.dvAware = c.dvAware;

    releaseSlice(ctx.keyWait);

    std::vector<std::pair<std::uint8_t, std::uint16_t>> made;
    // Vector and AX are gathered in call order, so the comparison also catches calls made in the
    // wrong sequence.
    for (const auto& call : dos.calls) made.emplace_back(call.vector, call.in.ax);
    EXPECT_EQ(made, c.calls) << "kind " << int(c.kind);
    // Yielding must return at once; sleeping is left to sleepUntilNews.
    EXPECT_EQ(idle.waits(), 0) << "kind " << int(c.kind);
  }
}

TEST(SleepUntilNews, FlushesThenSleepsJustPastTheNextSecond) {
  struct Case {
    int second, hundredths;
    int wantMs;
  };
  // Woken 5 ms after the second begins; it has come only when the clock moved on.
  const Case cases[] = {{0, 0, 1005}, {0, 37, 635}, {59, 99, 15}};
  for (const Case& c : cases) {
    TestClock clock;
    TestIdle idle(&clock);
    ScreenView screen;
    Context ctx;
    ctx.platform.clock = &clock;
    ctx.platform.idle = &idle;
    ctx.platform.view = &screen;
    std::vector<std::string> order;
    ctx.platform.beforeWait.push_back([&] { order.push_back("flush"); });
    idle.onWait([&] { order.push_back("wait"); });
    clock.set(10, 0, c.second, c.hundredths);
    EXPECT_TRUE(sleepUntilNews(ctx.keyWait));
    EXPECT_EQ(idle.lastMaxMs(), c.wantMs) << c.second << "." << c.hundredths;
    // Pending output has to be flushed before the wait, or it would stay unseen for as long as the
    // sleep lasts.
    EXPECT_EQ(order, (std::vector<std::string>{"flush", "wait"}));
    EXPECT_EQ(clock.timeOfDay().second, (c.second + 1) % 60);

    // With no clock to move, the wait returns within the same second, and the result must be
    // false.
    idle.advanceClock(nullptr);  // woken by input: the same second
    EXPECT_FALSE(sleepUntilNews(ctx.keyWait));
  }
}

TEST(SleepUntilNews, SleepsInShortStepsForASecondAfterAKey) {
  struct Case {
    const char* what;
    std::int64_t keyAgoMs;  // -1: no key yet
    int wantMs;
  };
  // The short step of 40 ms holds for less than a full second: a key 900 ms ago still counts, one
  // exactly 1000 ms ago no longer does.
  const Case cases[] = {
      {"no key yet", -1, 1005}, {"a key just now", 0, 40}, {"a key 0.9 s ago", 900, 40}, {"a key 1 s ago", 1000, 1005},
  };
  for (const Case& c : cases) {
    TestClock clock;
    TestIdle idle;
    ScreenView screen;
    Context ctx;
    ctx.platform.clock = &clock;
    ctx.platform.idle = &idle;
    ctx.platform.view = &screen;
    clock.set(10, 0, 0, 0);
    clock.advance(5000);  // the run has been going a while
    // Puts the time of day back to the start of a second, so the long sleep is again 1005. The
    // running time gained above leaves room to subtract up to a second from an unsigned count.
    clock.set(10, 0, 0, 0);
    if (c.keyAgoMs >= 0) ctx.keys.lastKeyUs = clock.microseconds() - static_cast<std::uint64_t>(c.keyAgoMs) * 1000;
    sleepUntilNews(ctx.keyWait);
    EXPECT_EQ(idle.lastMaxMs(), c.wantMs) << c.what;
  }
}

TEST(SleepUntilNews, KeepsTheSecondTickOnlyWhereSomebodySeesItOrAHangUpMustBeAskedFor) {
  // No caller at all, a line whose hang-up ends the sleep, and a line that has to be asked.
  enum class Line { none, wakes, asked };
  struct Case {
    const char* what;
    bool screen, statusOn, watched;
    Line line;
    int wantMs;
  };
  // 10:00:00, the caller idle since then with an hour left: the inactivity
  // timeout is 3 minutes off, so a long sleep is the longest, 40 s.
  const Case cases[] = {
      {"the sysop's console with its status line", true, true, false, Line::none, 1005},
      {"the sysop's console, status line off", true, false, false, Line::none, 40005},
      {"no screen, a local game", false, true, false, Line::none, 40005},
      {"no screen, a monitor attached", false, true, true, Line::wakes, 1005},
      {"no screen, a caller whose hang-up wakes the wait", false, true, false, Line::wakes, 40005},
      {"no screen, a modem line whose carrier must be asked for", false, true, false, Line::asked, 1005},
  };
  for (const Case& c : cases) {
    TestClock clock;
    TestIdle idle;
    ScreenView screen;
    HangUpLink link(c.line == Line::wakes);
    Context ctx;
    ctx.platform.clock = &clock;
    ctx.platform.idle = &idle;
    if (c.screen) ctx.platform.view = &screen;
    ctx.platform.consoleWatched = [&] { return c.watched; };
    ctx.door.localMode = c.line == Line::none;
    if (c.line != Line::none) ctx.platform.connection = &link;
    ctx.door.statusLineOn = c.statusOn;
    ctx.door.minutesLeft = 60;
    ctx.keys.startHour = 10;
    // Activity is counted in minutes of the day: 10 * 60 is 10:00, the time the clock is set to,
    // so no idle time has built up.
    ctx.keys.lastActivity = 10 * 60;
    clock.set(10, 0, 0, 0);
    sleepUntilNews(ctx.keyWait);
    EXPECT_EQ(idle.lastMaxMs(), c.wantMs) << c.what;
  }
}

}  // namespace
}  // namespace bh
