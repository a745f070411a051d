// A door server's caller: who the link names, the character set his terminal
// type asks for, and the bounded wait for his handshake.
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

LinkCaller done(const char* client, const char* server) {
  LinkCaller c;
  c.handshake = LinkCaller::Handshake::done;
  c.clientUser = client;
  c.serverUser = server;
  return c;
}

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
  EXPECT_EQ(cleanTag("a b`c[d]\x01\xE9z"), "ABCDZ");
  EXPECT_EQ(cleanTag(std::string(40, 'q')), std::string(maxCallerTagLength, 'Q'));
}

TEST(TerminalCharset, FollowsTheTerminalType) {
  struct Case {
    const char* terminal;
    std::optional<bool> utf8;
  };
  const Case cases[] = {
      {"ansi-bbs", false}, {"ANSI", false},         {"pc-ansi", false}, {"xterm", true},
      {"xterm-color", true}, {"putty-256color", true}, {"linux", true},  {"screen.xterm", true},
      {"vt100", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(terminalWantsUtf8(c.terminal), c.utf8) << c.terminal;
}

struct ServedDoor : TestDoor {
  FakeConnection link;
  ServedDoor() {
    ctx.platform.connection = &link;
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
  LinkCaller caller;
  bool utf8Asked = false, utf8 = false;
  LinkCaller linkCaller() override { return caller; }
  void useUtf8(bool on) override {
    utf8Asked = true;
    utf8 = on;
  }
};

TEST(ReadServerCaller, TakesTheLinksCallerWithTheControlFilesMinutes) {
  ServedDoor d;
  HandshakeLink link;
  link.caller = done("bob", "[DP]Bob Smith");
  link.caller.terminal = "xterm-256color";
  link.caller.speed = 19200;
  d.ctx.platform.connection = &link;
  readDropFile(d.ctx);
  const DoorInfo& door = d.ctx.door;
  EXPECT_EQ(door.userFirstName.str(), "BOB");
  EXPECT_EQ(door.userLastName.str(), "SMITH");
  EXPECT_EQ(door.callerTag.str(), "DP");
  EXPECT_FALSE(door.askCallerName);
  EXPECT_EQ(door.minutesLeft, 45);
  EXPECT_EQ(door.graphicsMode, 3);
  EXPECT_TRUE(door.ansiCapable);
  EXPECT_FALSE(door.localMode);
  EXPECT_EQ(door.baudRate, 19200);
  EXPECT_TRUE(link.utf8Asked && link.utf8);
  EXPECT_TRUE(d.ctx.link.utf8);
}

TEST(ReadServerCaller, AChosenCharsetHoldsAndANamelessCallerIsAskedUnderTheServersTag) {
  ServedDoor d;
  HandshakeLink link;  // no handshake: a telnet caller
  d.ctx.platform.connection = &link;
  d.ctx.link.charsetChosen = true;
  d.ctx.door.serverTag = "BRAMBLE";
  readDropFile(d.ctx);
  EXPECT_TRUE(d.ctx.door.askCallerName);
  EXPECT_EQ(d.ctx.door.callerTag.str(), "BRAMBLE");
  EXPECT_FALSE(link.utf8Asked);
}

TEST(ReadServerCaller, WithoutALinkIsAStartupError) {
  ServedDoor d;
  d.ctx.link.linkGiven = false;
  try {
    readDropFile(d.ctx);
    FAIL() << "a served caller needs a link";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_NE(d.console.rowText(1).find("BBS type SERVER needs the caller's link"), std::string::npos);
}

TEST(AwaitLinkHandshake, EndsAsALostCarrierWhenItNeverCompletes) {
  struct Case {
    LinkCaller::Handshake state;
    bool carrier;
    const char* line;
  };
  const Case cases[] = {
      {LinkCaller::Handshake::pending, true, "The caller did not complete the rlogin handshake."},
      {LinkCaller::Handshake::pending, false, "The caller left during the rlogin handshake."},
      {LinkCaller::Handshake::failed, true, "The caller's rlogin handshake was not one."},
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
      awaitLinkHandshake(d.ctx);
      FAIL() << "the door must end";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 0);
    }
    if (c.state == LinkCaller::Handshake::pending && c.carrier) {
      EXPECT_GE(d.clock.delayed - before, handshakeWaitMs);
      EXPECT_LE(d.clock.delayed - before, handshakeWaitMs + 200);
    }
    EXPECT_NE(d.console.rowText(1).find(c.line), std::string::npos) << d.console.rowText(1);
    EXPECT_NE(d.console.rowText(3).find("Carrier Dropped"), std::string::npos);
    EXPECT_EQ(link.sent, "");
  }
}

}  // namespace
}  // namespace bh
