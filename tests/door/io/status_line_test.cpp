#include "door/io/status_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "door/run/program_exit.h"
#include "door/io/key_input.h"
#include "support/test_door.h"

namespace bh {
namespace {

constexpr std::uint8_t statusAttr = 0x17;  // grey on blue, the default status colours

// A caller on node 3 with 30 minutes, the door started at 10:00:00 and the
// local screen as door start-up leaves it.
struct StatusDoor : TestDoor {
  StatusDoor() {
    ctx.door.localMode = false;
    ctx.door.statusLineOn = true;
    ctx.door.minutesLeft = 30;
    ctx.door.nodeNumber = 3;
    ctx.door.userFirstName = "ANNA";
    ctx.door.userLastName = "BELL";
    clock.set(10, 0, 0);
    ctx.keys.startHour = 10;
    ctx.keys.lastActivity = 10 * 60;
    console.setWindow(1, 1, 80, 24);
  }
  std::string timeField() { return console.rowText(25).substr(73, 7); }
};

TEST(StatusUpdate, DrawsNamesTitleAndTimeLocallyOnly) {
  StatusDoor d;
  statusUpdate(d.ctx.keyWait);
  const std::string row = d.console.rowText(25);
  EXPECT_EQ(row.substr(0, 9), "ANNA BELL");
  // "Brambleholt v1.13 - Node 3" is 26 characters: column 40 - 13.
  EXPECT_EQ(row.substr(26, 26), "Brambleholt v1.13 - Node 3");
  EXPECT_EQ(row.substr(73), "30:00  ");
  for (int col : {1, 27, 74, 80}) EXPECT_EQ(d.console.cell(col, 25).attr, statusAttr) << col;
  EXPECT_EQ(d.serial.sent, "");
}

TEST(StatusUpdate, LongNamesArePartlyCoveredByTheTitle) {
  StatusDoor d;
  d.ctx.door.userFirstName = "BARTHOLOMEW";
  d.ctx.door.userLastName = "FEATHERSTONEHAUGH";
  statusUpdate(d.ctx.keyWait);
  EXPECT_EQ(d.console.rowText(25).substr(0, 52), "BARTHOLOMEW FEATHERSTONEHABrambleholt v1.13 - Node 3");
}

TEST(StatusUpdate, TimeFieldCountsDownAndFollowsF7AndF8) {
  StatusDoor d;
  struct Step {
    int h, m, s;
    int fKey;  // pressed before the update; 0 = none
    const char* field;
  };
  const Step steps[] = {
      {10, 0, 0, 0, "30:00  "},  {10, 0, 5, 0, "29:55  "},  {10, 2, 4, 0, "27:56  "},
      {10, 2, 5, 7, "32:55  "},  {10, 2, 5, 8, "32:55  "},  // same seconds: not drawn again
      {10, 2, 6, 0, "27:54  "},  {10, 29, 50, 7, "5:10   "}
  };
  for (const Step& s : steps) {
    d.clock.set(s.h, s.m, s.s);
    d.ctx.keys.lastActivity = static_cast<std::uint16_t>(s.h * 60 + s.m);
    if (s.fKey != 0) sysopFunction(d.ctx.keyWait, s.fKey);
    statusUpdate(d.ctx.keyWait);
    EXPECT_EQ(d.timeField(), s.field) << s.h << ":" << s.m << ":" << s.s;
  }
}

TEST(StatusUpdate, ATimeFieldOfAThousandMinutesOrMoreStaysInsideTheRow) {
  struct Case {
    int minutesLeft, adjust, h, m, s;
    const char* field;
  };
  const Case cases[] = {
      {999, 0, 10, 0, 0, "999:00 "},
      {999, 5, 10, 0, 0, "999:59 "},   // 1004 minutes: shown as the most the field holds
      {999, 5, 10, 4, 1, "999:59 "},   // 1000:59 left
      {999, 5, 10, 5, 1, "998:59 "},   // the true figure counts on below it
      {999, 32000, 10, 0, 0, "999:59 "},
  };
  for (const Case& c : cases) {
    StatusDoor d;
    d.ctx.door.minutesLeft = c.minutesLeft;
    d.ctx.keys.timeAdjust = static_cast<std::int16_t>(c.adjust);
    d.console.gotoXY(1, 1);
    d.console.write("top row");
    d.clock.set(c.h, c.m, c.s);
    d.ctx.keys.lastActivity = static_cast<std::uint16_t>(c.h * 60 + c.m);
    statusUpdate(d.ctx.keyWait);
    EXPECT_EQ(d.timeField(), c.field) << c.adjust << " at " << c.m << ":" << c.s;
    EXPECT_EQ(d.console.rowText(1).substr(0, 7), "top row") << "the console scrolled";
    EXPECT_EQ(d.console.cell(80, 25).ch, ' ');
  }
}

TEST(StatusUpdate, PutsWindowColoursAndCursorBack) {
  for (bool screenOff : {false, true}) {
    StatusDoor d;
    d.ctx.door.localScreenOff = screenOff;
    d.console.setWindow(1, 1, 80, 24);
    d.console.gotoXY(12, 7);
    d.console.setTextAttr(0x4E);
    d.ctx.term.localForeNow = 14;
    d.ctx.term.localBackNow = 4;
    statusUpdate(d.ctx.keyWait);
    statusHelp(d.ctx.keyWait);
    const ConsoleWindow w = d.console.window();
    EXPECT_EQ(w.top, 1);
    EXPECT_EQ(w.bottom, 24);
    EXPECT_EQ(d.console.whereX(), 12);
    EXPECT_EQ(d.console.whereY(), 7);
    EXPECT_EQ(d.console.textAttr(), 0x4E);
    EXPECT_EQ(d.ctx.term.localForeNow, 14);
    EXPECT_EQ(d.ctx.term.localBackNow, 4);
    EXPECT_EQ(d.console.cursorVisible(), !screenOff);
  }
}

TEST(StatusHelp, F1ShowsTheHelpLineAndTheSecondF1BringsTheLineBack) {
  StatusDoor d;
  statusUpdate(d.ctx.keyWait);
  sysopFunction(d.ctx.keyWait, 1);
  const std::string help = " F1=Help Toggle \xB3 F2=Chat \xB3 F7=+5Min \xB3 F8=-5Min \xB3 F10=Eject \xB3";
  ASSERT_EQ(help.size(), 61u);
  EXPECT_EQ(d.console.rowText(25), help + std::string(19, ' '));

  d.clock.set(10, 0, 1);
  statusUpdate(d.ctx.keyWait);  // the help line stays, the time field counts on
  EXPECT_EQ(d.console.rowText(25), help + std::string(12, ' ') + "29:59  ");

  sysopFunction(d.ctx.keyWait, 1);
  EXPECT_EQ(d.console.rowText(25).substr(0, 61), help);
  statusUpdate(d.ctx.keyWait);  // the same second, but the whole line is drawn
  EXPECT_EQ(d.console.rowText(25).substr(0, 9), "ANNA BELL");
  EXPECT_EQ(d.timeField(), "29:59  ");
  EXPECT_EQ(d.serial.sent, "");
}

TEST(EjectCaller, F10SendsTheMessagePausesHalfASecondAndEnds) {
  StatusDoor d;
  std::vector<std::string> atWait;
  std::vector<std::size_t> slicesAtWait;
  d.ctx.platform.beforeWait.push_back([&] {
    atWait.push_back(d.serial.sent);
    slicesAtWait.push_back(d.dos.count(0x28));
  });
  std::optional<int> code;
  try {
    sysopFunction(d.ctx.keyWait, 10);
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  // The message ends its line: the BBS's next screen starts on a line of its own.
  const std::string bytes = "\r\n\r\n\x1b[1;37mThe SYSOP has terminated the game and is returning you to the BBS!\r\n";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(d.ctx.sessionLog.endReason, EndReason::eject);
  EXPECT_EQ(d.serial.sent, bytes);
  EXPECT_EQ(d.clock.delayed, 500);
  // A slice on each side of the pause, and everything handed on before it.
  EXPECT_EQ(d.dos.count(0x28), 2u);
  EXPECT_EQ(slicesAtWait, (std::vector<std::size_t>{1}));
  EXPECT_EQ(atWait, (std::vector<std::string>{bytes}));
}

// --- the timers, run from the status update of a key wait ---

// Runs a hot-key wait while time passes 1 ms per idle poll (a status update
// about every second), for at most maxSeconds. The time of day in seconds at
// which the program ended, or nothing.
std::optional<int> endOfWait(StatusDoor& d, int maxSeconds) {
  long ms = 0;
  d.keyboard.onEmpty([&] {
    d.clock.advance(1);
    if (++ms == maxSeconds * 1000L) d.keyboard.push("q");
  });
  try {
    hotKey(d.ctx.keyWait, keySet("Q"));
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
    const TimeOfDay t = d.clock.timeOfDay();
    return t.hour * 3600 + t.minute * 60 + t.second;
  }
  return std::nullopt;
}

int at(int h, int m, int s = 0) { return h * 3600 + m * 60 + s; }

TEST(Inactivity, TimesOutAfterTheThirdMinuteBoundary) {
  struct Case {
    int start[3];
    int endsAt;
  };
  const Case cases[] = {
      {{10, 0, 0}, at(10, 3)},  {{10, 0, 59}, at(10, 3)}, {{23, 50, 0}, at(23, 53)},
      {{23, 57, 0}, at(0, 3)},  {{23, 58, 0}, at(0, 3)},  {{23, 59, 30}, at(0, 3)},
      {{0, 0, 0}, at(0, 3)},    {{0, 1, 10}, at(0, 4)},
  };
  for (const Case& c : cases) {
    StatusDoor d;
    d.ctx.door.minutesLeft = 600;
    d.clock.set(c.start[0], c.start[1], c.start[2]);
    d.ctx.keys.startHour = c.start[0];
    d.ctx.keys.startMinute = c.start[1];
    d.ctx.keys.startSecond = c.start[2];
    const std::optional<int> end = endOfWait(d, 400);
    ASSERT_TRUE(end.has_value()) << c.start[0] << ":" << c.start[1];
    // At the first status update from the boundary on, about a second apart.
    EXPECT_GE(*end, c.endsAt) << c.start[0] << ":" << c.start[1];
    EXPECT_LE(*end, c.endsAt + 1) << c.start[0] << ":" << c.start[1];
    EXPECT_NE(d.console.rowText(23).find("***  I guess you fell asleep!  ***"), std::string::npos);
    EXPECT_NE(d.serial.sent.find("I guess you fell asleep!"), std::string::npos);
    EXPECT_EQ(d.ctx.sessionLog.endReason, EndReason::inactivity);
  }
}

TEST(Inactivity, TheMessageIsCentredWithTheColoursOfTheScreenPutBack) {
  StatusDoor d;
  d.ctx.door.minutesLeft = 600;
  d.console.setTextAttr(0x02);
  d.ctx.term.localForeNow = 2;
  ASSERT_TRUE(endOfWait(d, 400).has_value());
  // 34 characters without the colour codes, centred in 76 columns.
  const std::string row = d.console.rowText(23);
  EXPECT_EQ(row.find('*'), 21u);
  EXPECT_EQ(d.console.window().bottom, 24);
  EXPECT_TRUE(d.console.cursorVisible());
}

TEST(Timers, NeitherRunsWithTheStatusLineOff) {
  StatusDoor d;
  d.ctx.door.statusLineOn = false;
  d.ctx.door.minutesLeft = 0;
  EXPECT_EQ(endOfWait(d, 600), std::nullopt);
  EXPECT_EQ(d.console.rowText(25), std::string(80, ' '));
}

TEST(TimeLimit, EndsAtTheFirstUpdateBelowOneMinute) {
  struct Case {
    int minutesLeft;
    int endsAt;
  };
  for (const Case& c : {Case{0, at(10, 0)}, Case{1, at(10, 1)}, Case{2, at(10, 2)}}) {
    StatusDoor d;
    d.ctx.door.minutesLeft = static_cast<std::int16_t>(c.minutesLeft);
    const std::optional<int> end = endOfWait(d, 400);
    ASSERT_TRUE(end.has_value()) << c.minutesLeft;
    EXPECT_GE(*end, c.endsAt) << c.minutesLeft;
    EXPECT_LE(*end, c.endsAt + 1) << c.minutesLeft;
    // The full line was drawn before the check. (The line end written
    // after it, still in the full-screen window, may have scrolled it up.)
    EXPECT_TRUE(d.console.rowText(25).starts_with("ANNA BELL") || d.console.rowText(24).starts_with("ANNA BELL"))
        << c.minutesLeft;
    EXPECT_TRUE(d.serial.sent.ends_with("\r\n"));
    EXPECT_EQ(d.ctx.sessionLog.endReason, EndReason::timeLimit);
  }
}

TEST(TimeLimit, ACallerWhoNeverStopsSendingStillMeetsIt) {
  // Every poll finds a byte waiting, so no wait ever reaches its first idle
  // poll; the time limit must end the run all the same.
  StatusDoor d;
  d.ctx.door.minutesLeft = 1;
  d.clock.set(10, 1, 0);
  d.serial.input.assign(5000, 'x');
  EXPECT_THROW(hotKey(d.ctx.keyWait, keySet("Q")), ProgramExit);
  EXPECT_GT(d.serial.input.size(), 3000u) << "ended within the first thousand or so keys";
  EXPECT_TRUE(d.console.rowText(25).starts_with("ANNA BELL") || d.console.rowText(24).starts_with("ANNA BELL"));
}

TEST(TimeLimit, F8PressedEnoughEndsAtTheNextUpdate) {
  StatusDoor d;
  d.ctx.door.minutesLeft = 10;
  long polls = 0;
  d.keyboard.onEmpty([&] {
    d.clock.advance(1);
    if (++polls == 1500)
      for (int i = 0; i < 2; ++i) d.keyboard.pushFunctionKey(8);
    if (polls == 600000) d.keyboard.push("q");
  });
  EXPECT_THROW(hotKey(d.ctx.keyWait, keySet("Q")), ProgramExit);
  EXPECT_EQ(d.ctx.keys.timeAdjust, -10);
  EXPECT_LT(polls, 1500 + 1002);
}

}  // namespace
}  // namespace bh
