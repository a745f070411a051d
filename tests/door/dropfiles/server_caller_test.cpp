// A door server's caller: who the link names, and the bounded waits for his
// handshake and his terminal type.
#include "door/dropfiles/server_caller.h"

#include <gtest/gtest.h>

#include "context.h"
#include "door/config/control_file.h"
#include "door/dropfiles/drop_files.h"
#include "door/run/program_exit.h"
#include "support/fake_connection.h"
#include "support/test_door.h"

namespace bh {
namespace {

// A caller whose handshake is complete. The state matters, because servedName takes names only
// from a link that has finished its handshake.
LinkCaller done(const char* client, const char* server) {
  LinkCaller c;
  c.handshake = LinkCaller::Handshake::done;
  c.clientUser = client;
  c.serverUser = server;
  return c;
}

// The server user comes first, and the client user is used only when it is empty. A leading part
// in brackets becomes the upper-cased tag, and the rest is the name with runs of spaces reduced to
// one. "[DP]" alone leaves the name empty and does not fall back to "bob".
TEST(ServedName, ComesFromTheServerUserThenTheClientUser) {
  struct Case {
    LinkCaller caller;
    const char* tag;
    const char* name;
  };
  const Case cases[] = {
      {done("bob", "[DP]Bob Smith"), "DP", "Bob Smith"},
      {done("bob", "[dp] Bob   Smith "), "DP", "Bob Smith"},
      {done("bob", "Robert"), "", "Robert"},
      {done("bob", ""), "", "bob"},
      {done("bob", "[DP]"), "DP", ""},  // a BBS that names its caller no name: he is asked
      {done("", ""), "", ""},
      {done("x", "[D\x1b]P]Bo\x7f" "b"), "D", "P]Bob"},  // the first ] ends the tag
      {done("x", "[unclosed Bob"), "", "[unclosed Bob"},
      {LinkCaller{}, "", ""},  // a link with no handshake names nobody
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller.serverUser);
    const ServedName n = servedName(c.caller);
    EXPECT_EQ(n.tag, c.tag);
    EXPECT_EQ(n.name, c.name);
  }
}

TEST(ServedName, TagsKeepOnlyPrintableCharactersCutToTheirWidth) {
  // Besides the control and high bytes, the space, the backtick and the brackets go too, which
  // leaves abcdz to be upper-cased.
  EXPECT_EQ(cleanTag("a b`c[d]\x01\xE9z"), "ABCDZ");
  EXPECT_EQ(cleanTag(std::string(40, 'q')), std::string(maxCallerTagLength, 'Q'));
}

// A door of type SERVER with its link in place. Tests that need a certain handshake put their own
// link in ctx.platform.connection before they read.
struct ServedDoor : TestDoor {
  FakeConnection link;
  ServedDoor() {
    ctx.platform.connection = &link;
    // Idle waiting moves the test clock, so the timed tests run without real delay and read the
    // waited time from clock.delayed.
    idle.advanceClock(&clock);
    ctx.link.linkGiven = true;
    ctx.link.link = "stdio";
    ctx.args = {"1"};
    ctx.door.bbsType = BbsType::server;
    ctx.door.maxMinutes = 45;
  }
};

// A connection whose handshake state the test sets.
class HandshakeLink : public FakeConnection {
 public:
  // Set before the read and returned unchanged at each call, so a pending handshake stays pending
  // until the wait gives up.
  LinkCaller caller;
  LinkCaller linkCaller() override { return caller; }
};

TEST(ReadServerCaller, TakesTheLinksCallerWithTheControlFilesMinutes) {
  ServedDoor d;
  HandshakeLink link;
  link.caller = done("bob", "[DP]Bob Smith");
  link.caller.terminal = "xterm-256color";
  link.caller.speed = 19200;
  d.ctx.platform.connection = &link;
  readDropFile(d.ctx.dropFileReading);
  const DoorInfo& door = d.ctx.door;
  EXPECT_EQ(door.userFirstName.str(), "BOB");
  EXPECT_EQ(door.userLastName.str(), "SMITH");
  EXPECT_EQ(door.callerTag.str(), "DP");
  EXPECT_FALSE(door.askCallerName);
  // The link carries no time limit, so the caller gets the whole maxMinutes of 45.
  EXPECT_EQ(door.minutesLeft, 45);
  EXPECT_EQ(door.graphicsMode, 3);
  EXPECT_TRUE(door.ansiCapable);
  EXPECT_FALSE(door.localMode);
  EXPECT_EQ(door.baudRate, 19200);
  EXPECT_TRUE(d.ctx.link.servedCaller) << "a telnet link would ask for the terminal type";
}

// Without a handshake there is no name and no tag from the link, so the door must ask for the name
// and use serverTag from its settings.
TEST(ReadServerCaller, ANamelessCallerIsAskedUnderTheServersTag) {
  ServedDoor d;
  HandshakeLink link;  // no handshake: a telnet caller
  d.ctx.platform.connection = &link;
  d.ctx.door.serverTag = "BRAMBLE";
  readDropFile(d.ctx.dropFileReading);
  EXPECT_TRUE(d.ctx.door.askCallerName);
  EXPECT_EQ(d.ctx.door.callerTag.str(), "BRAMBLE");
}

// Only an unanswered question to a caller who is still there costs time; a lost carrier ends the
// wait at once.
TEST(AwaitTerminalType, WaitsABoundedTimeForTheTelnetAnswer) {
  struct Case {
    const char* what;
    LinkCaller::TerminalQuery query;
    bool carrier;
    int waitedMs;  // at least, and at most 200 ms more
  };
  const Case cases[] = {
      {"not asked", LinkCaller::TerminalQuery::none, true, 0},
      {"answered", LinkCaller::TerminalQuery::answered, true, 0},
      {"asked, never answered", LinkCaller::TerminalQuery::asked, true, terminalTypeWaitMs},
      {"asked, the caller left", LinkCaller::TerminalQuery::asked, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServedDoor d;
    HandshakeLink link;
    link.caller.terminalQuery = c.query;
    link.caller.terminal = c.query == LinkCaller::TerminalQuery::answered ? "xterm" : "";
    link.carrier = c.carrier;
    d.ctx.platform.connection = &link;
    const std::int64_t before = d.clock.delayed;
    const LinkCaller got = awaitTerminalType(d.ctx.dropFileReading);
    EXPECT_EQ(got.terminal, link.caller.terminal);
    EXPECT_GE(d.clock.delayed - before, c.waitedMs);
    // The 200 ms leave room for the last polling step to run past the limit.
    EXPECT_LE(d.clock.delayed - before, c.waitedMs + 200);
    // The wait only listens and must send the caller nothing.
    EXPECT_EQ(link.sent, "");
  }
}

// The missing link is found before anything is read, and the run ends with a message on the screen
// and code 0.
TEST(ReadServerCaller, WithoutALinkIsAStartupError) {
  ServedDoor d;
  d.ctx.link.linkGiven = false;
  try {
    readDropFile(d.ctx.dropFileReading);
    FAIL() << "a served caller needs a link";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_NE(d.console.rowText(1).find("BBS type SERVER needs the caller's link"), std::string::npos);
}

// A handshake that stays open, a caller who leaves and an invalid handshake all end the door the
// same way, with code 0 and the carrier message; only the line giving the reason differs.
TEST(AwaitLinkHandshake, EndsAsALostCarrierWhenItNeverCompletes) {
  struct Case {
    LinkCaller::Handshake state;
    bool carrier;
    const char* line;
  };
  const Case cases[] = {
      {LinkCaller::Handshake::pending, true, "The caller did not complete the rlogin handshake."},
      {LinkCaller::Handshake::pending, false, "The caller left during the rlogin handshake."},
      {LinkCaller::Handshake::failed, true, "The caller sent no valid rlogin handshake."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ServedDoor d;
    HandshakeLink link;
    link.caller.handshake = c.state;
    link.carrier = c.carrier;
    d.ctx.platform.connection = &link;
    const std::int64_t before = d.clock.delayed;
    try {
      awaitLinkHandshake(d.ctx.dropFileReading);
      FAIL() << "the door must end";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 0);
    }
    // Only this case uses up the full wait; the other two have nothing left to wait for, so their
    // time is not checked.
    if (c.state == LinkCaller::Handshake::pending && c.carrier) {
      EXPECT_GE(d.clock.delayed - before, handshakeWaitMs);
      EXPECT_LE(d.clock.delayed - before, handshakeWaitMs + 200);
    }
    EXPECT_NE(d.console.rowText(1).find(c.line), std::string::npos) << d.console.rowText(1);
    EXPECT_NE(d.console.rowText(3).find("Carrier Dropped"), std::string::npos);
    // The messages are for the local screen, and nothing goes out to a caller whose handshake is
    // not complete.
    EXPECT_EQ(link.sent, "");
  }
}

}  // namespace
}  // namespace bh
