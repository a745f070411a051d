/*
 * Tests the name prompt that readDropFile falls back on when the test supplies no drop file. Keys
 * are queued on the fake keyboard before the call, which returns once a name is accepted or throws
 * ProgramExit when nobody types. The results are read from the console rows and from the door's
 * caller record, where the names are stored in capitals.
 */
#include <gtest/gtest.h>

#include <string>

#include "door/dropfiles/drop_files.h"
#include "door/run/session_log.h"
#include "support/test_door.h"

namespace bh {
namespace {

TEST(LocalLogon, ShowsTheBoxAndTakesTheName) {
  TestDoor d;
  d.ctx.args = {"/L"};
  d.ctx.door.sysopFirstName = "Grace";
  d.ctx.door.sysopLastName = "Hopper";
  // The backspace takes back the x and E replaces it; F1 then adds nothing. The screen keeps the
  // letters as typed, while the stored name is in capitals.
  d.keyboard.push("ada lovelacx\bE");
  d.keyboard.pushExtended(scan::f1);
  d.keyboard.push("\r");
  readDropFile(d.ctx.dropFileReading);
  EXPECT_EQ(trimmedRow(d, 1), "");
  EXPECT_EQ(trimmedRow(d, 2), "\xDA" + std::string(31, '\xC4') + "\xBF");
  EXPECT_EQ(trimmedRow(d, 3), "\xB3          Local Logon          \xB3");
  EXPECT_EQ(trimmedRow(d, 4), "\xC0" + std::string(31, '\xC4') + "\xD9");
  EXPECT_EQ(trimmedRow(d, 5), "");
  EXPECT_EQ(trimmedRow(d, 6), "Please enter your name below (or leave blank for Grace Hopper):");
  EXPECT_EQ(trimmedRow(d, 7), ">ada lovelacE");
  const DoorInfo& i = d.ctx.door;
  EXPECT_EQ(i.userFirstName.str(), "ADA");
  EXPECT_EQ(i.userLastName.str(), "LOVELACE");
  EXPECT_TRUE(i.localMode);
  EXPECT_EQ(i.graphicsMode, 3);
  EXPECT_TRUE(i.ansiCapable);
  EXPECT_EQ(i.minutesLeft, 120);
  EXPECT_EQ(i.securityLevel, 255);
}

TEST(LocalLogon, AnswersAndWhatTheyGive) {
  struct Case {
    const char* what;
    const char* sysopFirst;
    const char* typed;
    const char* first;
    const char* last;
  };
  // A blank answer is accepted only where there is a sysop's name to take; without one the
  // question is put again. Some strings are written in two pieces because a hex escape takes in
  // every hex digit after it: "\x1bda" in one piece would not be an escape followed by da.
  const Case cases[] = {
      {"blank takes the sysop's name", "Grace", "\r", "GRACE", "HOPPER"},
      {"one word asks for the last name", "Grace", "ada\rlovelace\r", "ADA", "LOVELACE"},
      {"no sysop name: blank asks again", "", "\r\rada king\r", "ADA", "KING"},
      {"only spaces count as blank", "Grace", "   \r", "GRACE", "HOPPER"},
      {"no sysop name: spaces ask again", "", "  \rada king\r", "ADA", "KING"},
      {"spaces around the last name are dropped", "Grace", "ada\r  lovelace \r", "ADA", "LOVELACE"},
      {"control keys are not taken", "Grace", "a\x1b" "da\x01 king\r", "ADA", "KING"},
      {"delete edits as backspace does", "Grace", "adx\x7f" "a kinx\x7fg\r", "ADA", "KING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDoor d;
    d.ctx.args = {"4"};
    d.ctx.door.sysopFirstName = c.sysopFirst;
    // Rows without a sysop's first name get no last name either, so a blank answer has nothing to
    // fall back on.
    d.ctx.door.sysopLastName = *c.sysopFirst ? "Hopper" : "";
    d.keyboard.push(c.typed);
    readDropFile(d.ctx.dropFileReading);
    EXPECT_EQ(d.ctx.door.userFirstName.str(), c.first);
    EXPECT_EQ(d.ctx.door.userLastName.str(), c.last);
    EXPECT_EQ(d.ctx.door.nodeNumber, 4);
    // Nothing may be left in the queue, which shows that each repeated question really used up its
    // own answer.
    EXPECT_EQ(d.keyboard.pending(), 0u);
  }
}

TEST(LocalLogon, WithoutASysopNameOnlyAsksForTheName) {
  TestDoor d;
  d.keyboard.push("ada lovelace\r");
  readDropFile(d.ctx.dropFileReading);
  // Without a sysop's name there is nothing to offer for a blank answer, so the words in brackets
  // are left out.
  EXPECT_EQ(trimmedRow(d, 6), "Please enter your name below:");
}

TEST(LocalLogon, NobodyAtTheKeyboardEndsTheRunInsteadOfWaitingForever) {
  TestDoor d;
  d.ctx.door.sysopFirstName = "Grace";
  // No key is queued, so only the clock, moved on by the idle waits, can bring this call to an
  // end.
  d.idle.advanceClock(&d.clock);
  try {
    readDropFile(d.ctx.dropFileReading);
    // Returning normally is the failure here; the expected way out is the ProgramExit caught
    // below.
    FAIL() << "an idle local logon must give up";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  // Compared exactly: the waits must add up to 300000 ms and not run past the limit.
  EXPECT_EQ(d.clock.delayed, 5 * 60 * 1000) << "five minutes";
  EXPECT_EQ(trimmedRow(d, 8), "No name was entered.");
  EXPECT_EQ(d.ctx.sessionLog.endReason, EndReason::inactivity) << "logged as inactivity, not as an error";
}

}  // namespace
}  // namespace bh
