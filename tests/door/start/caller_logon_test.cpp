// A served caller with no name from his link types it on his own screen.
#include "door/start/caller_logon.h"

#include <gtest/gtest.h>

#include "context.h"
#include "door/run/program_exit.h"
#include "door/run/session_log.h"
#include "support/test_door.h"

namespace bh {
namespace {

// The box in CP437 line characters, 31 columns wide inside. The tests compare it byte for byte
// with the start of what the caller was sent.
const std::string logonBox =
    "\r\n\xDA" + std::string(31, '\xC4') + "\xBF\r\n\xB3         Player Logon          \xB3\r\n\xC0" +
    std::string(31, '\xC4') + "\xD9\r\n\r\n";

struct LogonDoor : TestDoor {
  LogonDoor() {
    remote(*this);
    ctx.door.graphicsMode = 3;
    // Waiting moves the fake clock, so the timed wait for a name runs out without real time
    // passing.
    idle.advanceClock(&clock);
  }
};

TEST(AskCallerName, AsksInTheLocalLogonsBoxAndWords) {
  struct Case {
    const char* keys;
    const char* first;
    const char* last;
    bool lastAsked;
    const char* logged;  // the session log's line for the name given
  };
  const Case cases[] = {
      {"Carol Jones\r", "CAROL", "JONES", false, "player: [GUEST]CAROL JONES"},
      {"Carx\bol\x1b[A  Jones \r", "CAROL", "JONES", false, "player: [GUEST]CAROL JONES"},  // edits and a cursor key
      // Cursor keys of every form the decoder knows type nothing, split or whole.
      {"\x1bOACarol Jones\r", "CAROL", "JONES", false, "player: [GUEST]CAROL JONES"},
      {"\x1b[1;5DCar\x1bOBol\x1b[3~ Jones\x7f\x7f" "es\r", "CAROL", "JONES", false, "player: [GUEST]CAROL JONES"},
      {"\r  \rcarol\rjones\r", "CAROL", "JONES", true, "player: [GUEST]CAROL JONES"},       // no name is no answer
      {"Carol\r\r", "CAROL", "", true, "player: [GUEST]CAROL\n"},                            // a one-word name will do
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    LogonDoor d;
    d.ctx.door.callerTag = "GUEST";
    d.serial.type(c.keys);
    askCallerName(d.ctx.starting);
    EXPECT_NE(d.log.files["BHOLT.LOG"].find(c.logged), std::string::npos) << d.log.files["BHOLT.LOG"];
    EXPECT_EQ(d.ctx.door.userFirstName.str(), c.first);
    EXPECT_EQ(d.ctx.door.userLastName.str(), c.last);
    EXPECT_EQ(d.serial.sent.rfind(logonBox + "Please enter your name below:\r\n>", 0), 0u) << d.serial.sent;
    EXPECT_EQ(d.serial.sent.find("Please enter your last name:\r\n>") != std::string::npos, c.lastAsked);
    EXPECT_NE(d.console.rowText(3).find("Player Logon"), std::string::npos) << "mirrored on the local console";
  }
}

TEST(AskCallerName, NobodyTypingOrASlowTypistEndsTheDoorInBoundedTime) {
  struct Case {
    const char* what;
    int keyEveryMs;  // 0: no key at all
    int endsAtMs;    // and at most 200 ms later
  };
  const Case cases[] = {
      {"nobody types", 0, callerLogonWaitMs},
      {"a key every 40 s, never a name", 40000, callerLogonLimitMs},
      {"a key every 30 s over two lines", 30000, callerLogonLimitMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogonDoor d;
    std::int64_t nextKeyMs = c.keyEveryMs;
    int keys = 0;
    d.idle.onWait([&] {
      if (d.clock.delayed > 10 * 60 * 1000) throw ScriptEnded{};  // ten minutes: it never ends
      if (c.keyEveryMs == 0 || d.clock.delayed < nextKeyMs) return;
      // The second case gives a first name, then types on and on.
      d.serial.type(c.keyEveryMs == 30000 && keys == 1 ? "\r" : "x");
      ++keys;
      nextKeyMs += c.keyEveryMs;
    });
    // Measured on the clock the deadlines are kept on, which also counts
    // the moments between the sleeps.
    const std::uint64_t startUs = d.clock.microseconds();
    try {
      askCallerName(d.ctx.starting);
      FAIL() << "the wait is bounded";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 0);
    } catch (const ScriptEnded&) {
      FAIL() << "still waiting after ten minutes";
    }
    const auto waitedMs = static_cast<std::int64_t>((d.clock.microseconds() - startUs) / 1000);
    EXPECT_GE(waitedMs, c.endsAtMs);
    EXPECT_LE(waitedMs, c.endsAtMs + 200);
    EXPECT_NE(d.serial.sent.find("No name was entered."), std::string::npos);
    EXPECT_EQ(d.ctx.sessionLog.endReason, EndReason::inactivity) << "logged as inactivity, not as an error";
  }
}

TEST(AskCallerName, AHangUpEndsTheDoor) {
  LogonDoor d;
  d.serial.type("Car");
  d.serial.dropCarrierAfterSends = 100;
  try {
    askCallerName(d.ctx.starting);
    FAIL() << "a hang-up ends the door";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_TRUE(d.ctx.door.userFirstName.empty());
}

}  // namespace
}  // namespace bh
