/*
 * Checks how a blocking key wait turns bytes from the caller's port and from the local keyboard
 * into keys, when it sleeps, and when it ends the run by throwing ProgramExit. A test builds a
 * door fixture, queues input or installs a hook on empty polls or idle waits, then calls getKey or
 * hotKey. Those calls come back only with a key or an exception, so a test must see to it that a
 * closing key or an exit condition turns up. Clock, idle counters and console are then read back
 * from the same fixture, which is why the table tests build a fresh door for each case.
 */
#include "door/io/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/run/program_exit.h"
#include "support/test_door.h"

namespace bh {
namespace {

// A door in local mode unless a test puts a caller on the line; status line
// off so that only the key handling is exercised.
struct KeyDoor : TestDoor {
  // The window stops at row 24 because row 25 belongs to the status line, which later tests read
  // there.
  KeyDoor() {
    ctx.door.localMode = true;
    ctx.door.statusLineOn = false;
    ctx.door.minutesLeft = 60;
    console.setWindow(1, 1, 80, 24);
  }
  // Must run before the wait in a test that feeds the port: in local mode the port is not read.
  void caller() { ctx.door.localMode = false; }
};

TEST(GetKey, DropsCtrlAAndCtrlNFromEitherSide) {
  KeyDoor d;
  d.caller();
  d.serial.input = {1, 14, 'q'};
  EXPECT_EQ(getKey(d.ctx.keyWait), 'q');
  EXPECT_TRUE(d.ctx.keys.keyFromRemote);

  d.keyboard.push("\x01\x0e" "z");
  EXPECT_EQ(getKey(d.ctx.keyWait), 'z');
  EXPECT_FALSE(d.ctx.keys.keyFromRemote);
}

TEST(GetKey, EveryCallerByteButNulCtrlAAndCtrlNIsAKey) {
  KeyDoor d;
  d.caller();
  // Byte 27 is ESC, but 28 follows it and cannot continue a cursor sequence, so both come out as
  // plain keys.
  for (int b = 0; b < 256; ++b) d.serial.input.push_back(static_cast<std::uint8_t>(b));
  d.serial.input.push_back('!');  // the last key, so the wait ends
  std::string got;
  // 256 byte values less the three dropped ones make 253, plus the closing '!'. Asking for one key
  // more would block.
  for (int i = 0; i < 253 + 1; ++i) got.push_back(static_cast<char>(getKey(d.ctx.keyWait)));
  std::string want;
  for (int b = 0; b < 256; ++b)
    if (b != 0 && b != 1 && b != 14) want.push_back(static_cast<char>(b));
  want.push_back('!');
  EXPECT_EQ(got, want);
  EXPECT_TRUE(d.serial.input.empty());
}

TEST(GetKey, ALocalKeyInTheSamePollComesAfterTheCallersKey) {
  KeyDoor d;
  d.caller();
  d.serial.input = {'c'};
  d.keyboard.push("L");
  d.keyboard.pushFunctionKey(3);  // a sysop key that makes no key of its own
  // The expected order is c, L, d: the local key stands behind the caller's key of its own poll
  // but ahead of the caller's next byte. keyFromRemote has to describe the key just returned, not
  // the last one read.
  d.serial.input.push_back('d');
  EXPECT_EQ(getKey(d.ctx.keyWait), 'c');
  EXPECT_TRUE(d.ctx.keys.keyFromRemote);
  EXPECT_EQ(getKey(d.ctx.keyWait), 'L');
  EXPECT_FALSE(d.ctx.keys.keyFromRemote);
  EXPECT_EQ(getKey(d.ctx.keyWait), 'd');
  EXPECT_TRUE(d.ctx.keys.keyFromRemote);
}

TEST(GetKey, LostCarrierEndsTheProgram) {
  KeyDoor d;
  d.caller();
  d.serial.carrier = false;
  // Written as try and catch because EXPECT_THROW would discard the exception, and the exit code
  // has to be looked at too.
  try {
    getKey(d.ctx.keyWait);
    FAIL() << "the wait returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
}

TEST(GetKey, ExtendedKeysThatAreNoSysopFunctionOrArrowDoNothing) {
  KeyDoor d;
  for (std::uint8_t code : {scan::home, scan::end, scan::pageUp, scan::pageDown, scan::insert, scan::del})
    d.keyboard.pushExtended(code);
  // Leaves out F1, F2, F7, F8 and F10, which do have a sysop action. The closing k shows that the
  // wait went on past the others.
  for (int f : {3, 4, 5, 6, 9}) d.keyboard.pushFunctionKey(f);
  d.keyboard.push("k");
  EXPECT_EQ(getKey(d.ctx.keyWait), 'k');
  EXPECT_EQ(d.ctx.keys.timeAdjust, 0);
}

TEST(GetKey, ArrowKeysAreTheKeypadDigitsOnBothKeyboards) {
  KeyDoor d;
  for (std::uint8_t code : {scan::up, scan::down, scan::left, scan::right}) d.keyboard.pushExtended(code);
  std::string got;
  for (int i = 0; i < 4; ++i) got.push_back(static_cast<char>(getKey(d.ctx.keyWait)));
  EXPECT_EQ(got, "8246");

  d.caller();
  // ANSI has D for left and C for right, so the order A, B, D, C matches the up, down, left, right
  // above. Down is sent in the ESC O form to cover both introducers.
  d.serial.type("\x1b[A\x1bOB\x1b[D\x1b[C");
  got.clear();
  for (int i = 0; i < 4; ++i) got.push_back(static_cast<char>(getKey(d.ctx.keyWait)));
  EXPECT_EQ(got, "8246");
  EXPECT_TRUE(d.ctx.keys.keyFromRemote);
  EXPECT_EQ(d.idle.waits(), 0);  // a whole sequence is not waited for
}

// A caller's ESC waits a short while for the rest of a cursor key.
struct EscapeDoor : KeyDoor {
  EscapeDoor() {
    caller();
    // Idle waits move the test clock on. Without that no time would pass and the limit on the ESC
    // wait could not be measured.
    idle.advanceClock(&clock);
  }
  // Whole milliseconds, rounded down: 1999 microseconds count as 1.
  std::int64_t msSince(std::uint64_t startMicros) {
    return static_cast<std::int64_t>(clock.microseconds() - startMicros) / 1000;
  }
};

TEST(GetKey, ALoneEscArrivesAfterABoundedWait) {
  EscapeDoor d;
  d.serial.type("\x1b");
  const std::uint64_t start = d.clock.microseconds();
  EXPECT_EQ(getKey(d.ctx.keyWait), 0x1B);
  // The lower bound leaves the rest of a sequence time to arrive; the upper one keeps a real ESC
  // key from feeling stuck.
  EXPECT_GE(d.msSince(start), 50);
  EXPECT_LE(d.msSince(start), 60);

  // Local keys and the status line wait no longer than that either.
  d.serial.type("\x1b[1;5");
  // An unfinished sequence is given up like a lone ESC: the ESC is returned first, then the four
  // bytes held behind it come out in order as ordinary keys.
  EXPECT_EQ(getKey(d.ctx.keyWait), 0x1B);
  std::string rest;
  for (int i = 0; i < 4; ++i) rest.push_back(static_cast<char>(getKey(d.ctx.keyWait)));
  EXPECT_EQ(rest, "[1;5");
}

TEST(GetKey, ASequenceSplitAcrossReadsComesOutWhole) {
  EscapeDoor d;
  d.serial.type("\x1b");
  // With the clock detached only the hook below moves time, so the gaps between the parts are
  // exactly 20 ms.
  d.idle.advanceClock(nullptr);  // each part comes 20 ms after the one before
  d.idle.onWait([&] {
    d.clock.advance(20);
    if (d.idle.waits() == 1) d.serial.type("[");
    if (d.idle.waits() == 2) d.serial.type("B");
  });
  EXPECT_EQ(getKey(d.ctx.keyWait), '2');
  // The three bytes were used up by the single key '2'; nothing of the sequence is left to show up
  // as typing.
  EXPECT_FALSE(keyWaiting(d.ctx.keyWait));
}

TEST(GetKey, BadSequencesNeverHangAndNeverMakeACursorKey) {
  struct Case {
    const char* what;
    std::string typed;
  };
  const Case cases[] = {
      {"a flood of ESC", std::string(5000, '\x1b')},
      {"ESC [ and 70 bytes, then A", "\x1b[" + std::string(70, ';') + "A"},
      {"ESC O and a control byte", "\x1bO\x01A"},
  };
  for (const Case& c : cases) {
    EscapeDoor d;
    d.serial.type(c.typed);
    d.serial.type("q");
    std::string got;
    // Starting at 0 lets the loop run at least once; the q typed last ends it.
    for (std::uint8_t key = 0; key != 'q';) {
      key = getKey(d.ctx.keyWait);
      got.push_back(static_cast<char>(key));
      // Bytes can only come through or be dropped, so more keys than bytes typed means the decoder
      // repeats itself. The assertion then stops a loop that might not end.
      ASSERT_LE(got.size(), c.typed.size() + 1) << c.what;
    }
    // None of the typed strings holds one of these digits, so one in the result could only come
    // from a decoded cursor key.
    EXPECT_EQ(got.find_first_of("8246"), std::string::npos) << c.what;
    // Every byte came through but the dropped Ctrl-A.
    std::string want = c.typed + "q";
    std::erase(want, '\x01');
    EXPECT_EQ(got, want) << c.what;
  }
}

TEST(GetKey, TheCallerHangingUpDuringTheWaitEndsTheProgram) {
  EscapeDoor d;
  d.serial.type("\x1b[");
  // Carrier drops only once the door is already waiting for the rest of ESC [, so the check has to
  // be made inside that wait and not just at the start of getKey.
  d.idle.onWait([&] { d.serial.carrier = false; });
  EXPECT_THROW(getKey(d.ctx.keyWait), ProgramExit);
}

TEST(GetKey, F7AndF8MoveTheTimeAdjustAndTheWaitGoesOn) {
  KeyDoor d;
  d.keyboard.pushFunctionKey(7);
  d.keyboard.pushFunctionKey(7);
  d.keyboard.pushFunctionKey(8);
  d.keyboard.push("k");
  EXPECT_EQ(getKey(d.ctx.keyWait), 'k');
  // Two steps of +5 and one of -5. None of the three presses is returned as a key.
  EXPECT_EQ(d.ctx.keys.timeAdjust, 5);
}

TEST(KeyWaiting, LooksAtBothSidesAndConsumesNothing) {
  KeyDoor d;
  EXPECT_FALSE(keyWaiting(d.ctx.keyWait));
  d.keyboard.push("a");
  EXPECT_TRUE(keyWaiting(d.ctx.keyWait));
  EXPECT_EQ(d.keyboard.pending(), 1u);

  KeyDoor r;
  r.caller();
  r.serial.input = {'b'};
  EXPECT_TRUE(keyWaiting(r.ctx.keyWait));
  EXPECT_EQ(r.serial.input.size(), 1u);

  KeyDoor split;  // a key the decoder still has, after the port is empty
  split.caller();
  // The second ESC breaks off the first sequence, whose three bytes become plain keys, and is
  // itself held as the possible start of another.
  split.serial.type("\x1b[1\x1b");
  std::string got;
  for (int i = 0; i < 3; ++i) got.push_back(static_cast<char>(getKey(split.ctx.keyWait)));
  EXPECT_EQ(got, "\x1b[1");
  EXPECT_TRUE(keyWaiting(split.ctx.keyWait));  // the last ESC, held for the rest of a sequence
  EXPECT_EQ(getKey(split.ctx.keyWait), 0x1B);
  EXPECT_FALSE(keyWaiting(split.ctx.keyWait));

  KeyDoor local;  // in local mode the port is never asked
  local.serial.input = {'b'};
  EXPECT_FALSE(keyWaiting(local.ctx.keyWait));
}

TEST(HotKey, UpperCasesAndWaitsForAnAllowedKey) {
  KeyDoor d;
  d.ctx.keys.helpPage = 4;
  d.keyboard.push("x\xe4y");
  EXPECT_EQ(hotKey(d.ctx.keyWait, keySet("YN")), 'Y');
  // x and the byte E4 were refused but still consumed, so refused keys do not pile up for the next
  // prompt.
  EXPECT_EQ(d.keyboard.pending(), 0u);
  // An answered prompt clears its help page, so a caller of hotKey has to set helpPage again
  // before each prompt that has one.
  EXPECT_EQ(d.ctx.keys.helpPage, 0);

  d.keyboard.push("\r");
  EXPECT_EQ(hotKey(d.ctx.keyWait, keySet("YN\r")), '\r');
  // Only a to z change case.
  d.keyboard.push("\xe4");
  // Also shows that bytes above 127 work as members of a key set and come back unsigned.
  EXPECT_EQ(hotKey(d.ctx.keyWait, keySet("\xe4")), 0xE4);
}

TEST(HotKey, RemembersThePromptPositionAndTheMinuteOfTheWait) {
  KeyDoor d;
  d.clock.set(13, 27, 40);
  d.console.gotoXY(33, 12);
  d.keyboard.push("a");
  hotKey(d.ctx.keyWait, keySet("A"));
  EXPECT_EQ(d.ctx.keys.promptColumn, 33);
  EXPECT_EQ(d.ctx.keys.promptRow, 12);
  // The time is kept as minutes since midnight, here 13 * 60 + 27 = 807; the 40 seconds are
  // dropped.
  EXPECT_EQ(d.ctx.keys.lastActivity, 13 * 60 + 27);
}

// Draw counts by page number. The page handlers take no arguments, so the template parameter
// carries the number and the counts live outside the test, which zeroes them before use.
int pagesDrawn[9];
template <int N>
void countPage() {
  ++pagesDrawn[N];
}

TEST(HotKey, KeyThreeRedrawsTheTrailingPageOfThePrompt) {
  KeyDoor d;
  std::fill(std::begin(pagesDrawn), std::end(pagesDrawn), 0);
  d.ctx.trailingPages[2] = countPage<2>;
  d.ctx.trailingPages[6] = countPage<6>;
  d.ctx.keys.helpPage = 6;
  // Each byte 3 redraws and leaves the prompt waiting; the q is what answers it.
  d.keyboard.push("\x03\x03q");
  EXPECT_EQ(hotKey(d.ctx.keyWait, keySet("Q")), 'Q');
  EXPECT_EQ(pagesDrawn[6], 2);
  EXPECT_EQ(pagesDrawn[2], 0);

  // Page 0 and pages no screen has registered draw nothing.
  d.ctx.keys.helpPage = 0;
  d.keyboard.push("\x03q");
  hotKey(d.ctx.keyWait, keySet("Q"));
  d.ctx.keys.helpPage = 5;
  d.keyboard.push("\x03q");
  hotKey(d.ctx.keyWait, keySet("Q"));
  EXPECT_EQ(pagesDrawn[6], 2);
}

// The time slices (DOS idle calls) given in a key wait with the given number
// of idle polls; the clock stands still, so no second passes.
long slicesIn(KeyDoor& d, long polls) {
  // The key arrives at empty poll polls + 1, so exactly polls sleeps come before it. The hook
  // refers to this function's own parameter, so the door must not wait for another key after the
  // return.
  d.keyboard.onEmpty([&] {
    if (d.keyboard.emptyPolls() == polls + 1) d.keyboard.push("k");
  });
  getKey(d.ctx.keyWait);
  EXPECT_EQ(d.idle.waits(), polls) << "one sleep after every poll that found nothing";
  return static_cast<long>(d.dos.count(0x28));
}

TEST(WaitKey, GivesATimeSliceEveryHundredIdlePollsInEveryState) {
  struct Case {
    bool statusOn;
    long polls;
    long slices;
  };
  // The poll count starts over after 1001 polls, and each round gives 10 slices. So 1101 polls
  // give 10 + 1, and 200200 polls are 200 rounds with 2000 slices, not the 2002 that a plain
  // division by 100 would give.
  const Case cases[] = {
      {false, 99, 0},
      {false, 100, 1},
      {false, 1001, 10},
      {false, 1002, 10},
      {false, 1101, 11},
      {false, 40040, 400},  // past the 16-bit count: the slices go on
      {false, 200200, 2000},
      {true, 100, 1},
      {true, 1001, 10},
      {true, 40040, 400},
  };
  for (const Case& c : cases) {
    KeyDoor d;
    d.ctx.door.statusLineOn = c.statusOn;
    d.ctx.keys.startHour = 10;  // the test clock's time: nothing runs out
    d.ctx.keys.lastActivity = 10 * 60;
    EXPECT_EQ(slicesIn(d, c.polls), c.slices) << "status " << c.statusOn << ", " << c.polls << " polls";
  }
}

TEST(WaitKey, TheStatusLineIsDrawnOnTheFirstPollAndEveryThousandAndFirst) {
  KeyDoor d;
  d.ctx.door.statusLineOn = true;
  d.ctx.keys.startHour = 10;
  d.ctx.keys.lastActivity = 10 * 60;
  d.ctx.door.userFirstName = "ANNA";
  d.ctx.door.userLastName = "BELL";
  std::vector<long> drawnAt;
  d.keyboard.onEmpty([&] {
    if (d.console.rowText(25).starts_with("ANNA BELL")) {
      drawnAt.push_back(d.keyboard.emptyPolls());
      // Spoiling the first cell keeps one drawing from being counted again at the next poll. The
      // redraw flag is needed because the clock stands still, and an update within the same second
      // would otherwise draw nothing.
      d.console.putCell(1, 25, Cell{});
      d.ctx.status.statusRedraw = true;
    }
    if (d.keyboard.emptyPolls() == 3100) d.keyboard.push("k");
  });
  getKey(d.ctx.keyWait);
  // Seen at the poll after the one that drew it.
  EXPECT_EQ(drawnAt, (std::vector<long>{2, 1003, 2004, 3005}));
}

// A door waiting on a real clock: the idle wait sleeps as long as it is asked.
struct SleepingDoor : KeyDoor {
  SleepingDoor() {
    ctx.door.statusLineOn = true;
    ctx.door.userFirstName = "ANNA";
    ctx.door.userLastName = "BELL";
    ctx.keys.startHour = 10;
    ctx.keys.lastActivity = 10 * 60;
    // Begins at 40 hundredths, so the first sleep to a full second lasts only 0.6 s and a wait
    // that simply sleeps 1 s at a time would be found out.
    clock.set(10, 0, 0, 40);
    idle.advanceClock(&clock);
  }
  // Offset 73 is column 74, where the time field begins; five characters hold mm:ss.
  std::string timeField() { return console.rowText(25).substr(73, 5); }
};

TEST(WaitKey, SleepsUntilTheNextSecondAndDrawsTheTimeFieldEverySecond) {
  SleepingDoor d;
  std::vector<std::string> shown;
  d.idle.onWait([&] {
    shown.push_back(d.timeField());
    // The field is read before each sleep. The key pushed during the fifth sleep is found after
    // it, at second 5.
    if (shown.size() == 5) d.keyboard.push("k");
  });
  EXPECT_EQ(getKey(d.ctx.keyWait), 'k');
  EXPECT_EQ(shown, (std::vector<std::string>{"60:00", "59:59", "59:58", "59:57", "59:56"}));
  EXPECT_EQ(d.dos.count(0x28), 5u) << "a time slice for every second slept";
  EXPECT_EQ(d.clock.timeOfDay().second, 5);
}

TEST(WaitKey, BytesThatMakeNoKeyCostNoSleep) {
  auto times = [](int n, const std::string& bytes) {
    std::string all;
    for (int i = 0; i < n; ++i) all += bytes;
    return all;
  };
  struct Case {
    const char* what;
    std::string typed;
  };
  const Case cases[] = {
      {"10 NULs", std::string(10, '\0')},
      {"10 Home keys", times(10, "\x1b[H")},
      {"End, Ins, Del, PgUp, PgDn, Home", "\x1b[F\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[1~"},
      {"100 position reports", times(100, "\x1b[12;40R")},
      {"200 KB of NUL", std::string(200 * 1024, '\0')},
  };
  for (const Case& c : cases) {
    SleepingDoor d;
    d.caller();
    d.serial.type(c.typed + "\r");
    EXPECT_EQ(hotKey(d.ctx.keyWait, keySet("\r")), '\r') << c.what;
    // hotKey passes over other keys anyway, so the count of waits is the real check: the closing
    // return must be reached without one sleep.
    EXPECT_EQ(d.idle.waits(), 0) << c.what << ": the door slept with input waiting";
    EXPECT_EQ(d.clock.timeOfDay().second, 0) << c.what;
  }
}

TEST(WaitKey, TheTimersTripOnTimeWithOneWakeUpASecond) {
  struct Case {
    std::int16_t minutesLeft;
    int endsAtMinute;
    const char* why;
  };
  // With 60 minutes left the inactivity timer comes first, at 10:03; with 1 minute left the time
  // limit does, at 10:01.
  const Case cases[] = {{60, 3, "inactivity"}, {1, 1, "time limit"}};
  for (const Case& c : cases) {
    SleepingDoor d;
    d.ctx.door.minutesLeft = c.minutesLeft;
    EXPECT_THROW(hotKey(d.ctx.keyWait, keySet("Q")), ProgramExit) << c.why;
    const TimeOfDay t = d.clock.timeOfDay();
    EXPECT_EQ(t.hour * 60 + t.minute, 10 * 60 + c.endsAtMinute) << c.why;
    EXPECT_EQ(t.second, 0) << c.why;
    // One wait a second and one to spare: 181 for three minutes, 61 for one.
    EXPECT_LE(d.idle.waits(), c.endsAtMinute * 60 + 1) << c.why;
  }
}

// Without a sysop's screen nobody sees the time field change: the door sleeps
// to the second its timers act at, in sleeps of 20 s or more, and every timer
// still ends the wait at its designed second.
TEST(WaitKey, TheTimersTripOnTimeWhenNobodyWatchesAndTheDoorSleepsPastSeconds) {
  struct Case {
    const char* why;
    int wait[3];   // hour, minute, second the prompt begins (at .40)
    int start[3];  // the door's start
    std::int16_t minutesLeft, timeAdjust;
    bool inChat;
    int ends[3];
  };
  // A time limit falls at the start plus minutesLeft plus timeAdjust, to the second: 9:58:37 with
  // 3 minutes gives 10:01:37, and 60 - 58 gives 10:02:00. Inactivity falls on the third minute
  // boundary, but a wait that reaches midnight counts its three minutes from 00:00. The chat rows
  // outlast that timer, so only the time limit ends them.
  const Case cases[] = {
      {"inactivity, from the minute's start", {10, 0, 0}, {10, 0, 0}, 60, 0, false, {10, 3, 0}},
      {"inactivity, from its last second", {10, 0, 59}, {10, 0, 0}, 60, 0, false, {10, 3, 0}},
      {"time limit", {10, 0, 0}, {10, 0, 0}, 1, 0, false, {10, 1, 0}},
      {"time limit, on the start's second", {10, 0, 0}, {9, 58, 37}, 3, 0, false, {10, 1, 37}},
      {"time limit after F8", {10, 0, 0}, {10, 0, 0}, 60, -58, false, {10, 2, 0}},
      {"time limit during a chat, far off", {10, 0, 0}, {9, 0, 0}, 75, 0, true, {10, 15, 0}},
      {"a wait from 23:50 times out before midnight", {23, 50, 0}, {23, 0, 0}, 120, 0, false, {23, 53, 0}},
      {"a wait from 23:58 reaches midnight, then 00:03", {23, 58, 0}, {23, 0, 0}, 120, 0, false, {0, 3, 0}},
      {"time limit across midnight", {23, 59, 30}, {23, 50, 0}, 11, 0, true, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SleepingDoor d;
    // With no local screen to keep current, the only reason left to wake is the next timer.
    d.view.screen = false;
    d.clock.set(c.wait[0], c.wait[1], c.wait[2], 40);
    d.ctx.keys.startHour = c.start[0];
    d.ctx.keys.startMinute = c.start[1];
    d.ctx.keys.startSecond = c.start[2];
    d.ctx.door.minutesLeft = c.minutesLeft;
    d.ctx.keys.timeAdjust = c.timeAdjust;
    d.ctx.keys.inChat = c.inChat;
    std::vector<std::int64_t> wokeAtMs;  // since the prompt began
    std::int64_t sleptMs = 0;
    d.idle.onWait([&] {
      // Adds up the sleeps asked for, which equals the time passed because the idle wait moves the
      // clock by just that much.
      sleptMs += d.idle.lastMaxMs();
      wokeAtMs.push_back(sleptMs);
    });
    EXPECT_THROW(hotKey(d.ctx.keyWait, keySet("Q")), ProgramExit) << c.why;
    const TimeOfDay t = d.clock.timeOfDay();
    EXPECT_EQ((std::vector<int>{t.hour, t.minute, t.second}), (std::vector<int>(c.ends, c.ends + 3))) << c.why;
    std::int64_t last = 0;
    for (const std::int64_t at : wokeAtMs) {
      EXPECT_GE(at - last, 19000) << c.why << ": woke " << at << " ms into the wait";
      last = at;
    }
  }
}

TEST(WaitKey, AMonitorAttachingMidSleepIsShownTheTimeFieldAtOnce) {
  SleepingDoor d;
  d.view.screen = false;
  bool attached = false;
  d.ctx.platform.consoleWatched = [&] { return attached; };
  std::vector<std::string> flushed;  // the time field each time the screens are brought up to date
  // Records what the screens show as the door goes to sleep, so a field brought up to date too
  // late would appear here as the old time.
  d.ctx.platform.beforeWait.push_back([&] { flushed.push_back(d.timeField()); });
  // The hook moves the clock itself, so the first sleep can end earlier than the door asked.
  d.idle.advanceClock(nullptr);
  d.idle.onWait([&] {
    if (!attached) {
      EXPECT_GT(d.idle.lastMaxMs(), 20000) << "nobody watches: a long sleep";
      d.clock.advance(12345);  // the monitor attaches 12.3 s into it
      attached = true;
      return;
    }
    EXPECT_LE(d.idle.lastMaxMs(), 1005) << "watched: a wake every second";
    d.clock.advance(d.idle.lastMaxMs());
    if (flushed.size() == 4) d.keyboard.push("k");
  });
  EXPECT_EQ(getKey(d.ctx.keyWait), 'k');
  // Starting at 0.40 s, the 12.345 s bring the clock to 12.745 s: 12 full seconds are gone and
  // 59:48 is left. The next wake is at second 13.
  EXPECT_EQ(flushed, (std::vector<std::string>{"60:00", "59:48", "59:47", "59:46"}));
}

TEST(ElapsedTime, CountsFromTheDoorStartAndAcrossMidnight) {
  struct Case {
    int now[3], start[3];
    ElapsedTime want;
  };
  // A current time earlier than the start is taken to be on the next day: 0:10 against 23:50 is 20
  // minutes. 10:01:00 against 10:00:01 has to borrow a minute to give 59 seconds.
  const Case cases[] = {
      {{10, 0, 0}, {10, 0, 0}, {0, 0, 0}},
      {{10, 0, 59}, {10, 0, 0}, {0, 0, 59}},
      {{10, 1, 0}, {10, 0, 1}, {0, 0, 59}},
      {{11, 2, 3}, {10, 0, 0}, {1, 2, 3}},
      {{0, 10, 0}, {23, 50, 0}, {0, 20, 0}},
      {{1, 0, 0}, {23, 0, 0}, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    const ElapsedTime e = elapsedTime(c.now[0], c.now[1], c.now[2], c.start[0], c.start[1], c.start[2]);
    EXPECT_EQ(e.hours, c.want.hours) << c.now[0] << ":" << c.now[1];
    EXPECT_EQ(e.minutes, c.want.minutes) << c.now[0] << ":" << c.now[1];
    EXPECT_EQ(e.seconds, c.want.seconds) << c.now[0] << ":" << c.now[1];
  }
}

TEST(TimeLeft, WholeMinutesWithTheSysopsAdjustment) {
  KeyDoor d;
  d.ctx.door.minutesLeft = 30;
  d.ctx.keys.startHour = 23;
  d.ctx.keys.startMinute = 50;
  d.clock.set(0, 10, 0);
  // 23:50 to 0:10 is 20 minutes, which leaves 10 of the 30.
  EXPECT_EQ(timeLeft(d.ctx.keyWait), 10);
  d.clock.set(0, 10, 59);  // seconds do not count
  EXPECT_EQ(timeLeft(d.ctx.keyWait), 10);
  d.ctx.keys.timeAdjust = -15;
  // Overdrawn time stays negative and is not cut off at zero.
  EXPECT_EQ(timeLeft(d.ctx.keyWait), -5);
  d.ctx.keys.timeAdjust = 5;
  EXPECT_EQ(timeLeft(d.ctx.keyWait), 15);
}

TEST(TimeLeft, TheSysopsAdjustmentStopsAtItsLimits) {
  KeyDoor d;
  d.ctx.keys.startHour = 10;
  // 7000 presses ask for -35000, more than 16 bits hold; the value must stop near the limit, since
  // wrapping round would hand the caller a huge positive time. The status line is off, so the
  // spent time does not end the wait.
  for (int i = 0; i < 7000; ++i) d.keyboard.pushFunctionKey(8);
  d.keyboard.push("k");
  getKey(d.ctx.keyWait);
  EXPECT_LT(d.ctx.keys.timeAdjust, -32000);
  EXPECT_LT(timeLeft(d.ctx.keyWait), 1);

  // 14000 presses are worth 70000 minutes, enough to cross from the lower limit past the upper
  // one.
  for (int i = 0; i < 14000; ++i) d.keyboard.pushFunctionKey(7);
  d.keyboard.push("k");
  getKey(d.ctx.keyWait);
  EXPECT_GT(d.ctx.keys.timeAdjust, 32000);
  // The 60 minutes of the door are added on top of an adjustment near the 16-bit limit, and that
  // sum must not wrap either.
  EXPECT_GT(timeLeft(d.ctx.keyWait), 32000);
}

}  // namespace
}  // namespace bh
