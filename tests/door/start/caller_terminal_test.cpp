// The caller's terminal before the first screen: whether the RIP probe runs,
// which character set is chosen, and the log line that says why.
#include "door/start/caller_terminal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "door/config/long_options.h"
#include "support/case_names.h"
#include "support/fake_connection.h"
#include "support/test_door.h"

namespace bh {
namespace {

// Stands in for the caller's link: it reports whatever terminal type the test put in caller and
// remembers the last character set the link was switched to.
class TypedConnection : public FakeConnection {
 public:
  LinkCaller caller;
  // Empty until useUtf8 is called, so a link left alone can be told from one switched to CP437,
  // which holds false.
  std::optional<bool> utf8;
  LinkCaller linkCaller() override { return caller; }
  void useUtf8(bool on) override { utf8 = on; }
};

// One caller and what the probe must make of him: the fields down to graphics are set up before
// the call, those from ripProbe on are compared after it.
struct Case {
  const char* what;
  BbsType bbs;
  const char* link;           // the caller's link, as --link names it
  const char* terminal;       // the type the link's handshake named
  // An empty string leaves charsetChosen false. "auto" sets charsetChosen and charsetAuto, "utf8"
  // sets charsetChosen and utf8, and "cp437" sets charsetChosen alone.
  const char* charsetOption;  // "" for none
  bool neverRip;              // NORIP or /N
  std::uint8_t graphics;      // the drop file's graphics mode (5: RIP)
  bool ripProbe;              // the RIP query is sent
  bool positionAsked;         // the character-set probe runs
  std::optional<bool> utf8;   // what the link is switched to (nothing: left alone)
  const char* logged;         // after "terminal: "
};

class CallerTerminal : public ::testing::TestWithParam<Case> {};

// Fills in by hand what the drop file, the command line and the link would have supplied, runs the
// probe against a silent terminal, then compares the bytes sent, the switch made on the link and
// the log line.
TEST_P(CallerTerminal, IsKnownBeforeTheFirstScreen) {
  const Case& c = GetParam();
  TestDoor d;
  TypedConnection link;
  link.caller.terminal = c.terminal;
  d.ctx.platform.connection = &link;
  d.ctx.door.localMode = false;
  d.ctx.door.statusLineOn = false;
  d.ctx.door.graphicsMode = c.graphics;
  d.ctx.door.bbsType = c.bbs;
  d.ctx.door.callersNeverRip = c.neverRip;
  ASSERT_TRUE(setLink(d.ctx.link, c.link));
  d.ctx.link.servedCaller = c.bbs == BbsType::server;  // as readServerCaller leaves it
  d.ctx.sessionLog.node = "1";
  const std::string option = c.charsetOption;
  d.ctx.link.charsetChosen = !option.empty();
  d.ctx.link.charsetAuto = option == "auto";
  d.ctx.link.utf8 = option == "utf8";
  // Each wait moves the clock on by 250 ms, so the character-set probe's limit of one second is
  // reached after about four waits without any real time passing.
  d.idle.onWait([&d] { d.clock.advance(250); });  // a terminal that answers nothing

  probeCallerTerminal(d.ctx.starting);

  // Both questions are searched for rather than compared with the whole output, because other
  // bytes such as colours and line ends are sent around them.
  EXPECT_EQ(d.serial.sent.find("\x1b[!") != std::string::npos, c.ripProbe) << d.serial.sent;
  EXPECT_EQ(d.serial.sent.find("\x1b[6n") != std::string::npos, c.positionAsked) << d.serial.sent;
  // With neither probe due, not even a colour change may go out and no pause may be taken.
  if (!c.ripProbe && !c.positionAsked) {
    EXPECT_EQ(d.serial.sent, "");
    EXPECT_EQ(d.clock.delayed, 0) << "the caller starts at once";
  }
  // Compares optionals, so three outcomes stay apart: true or false means the link was told so,
  // and nothing means useUtf8 was never called. A served "ansi-bbs" caller expects false, while
  // the default CP437 under stdio expects nothing.
  EXPECT_EQ(link.utf8, c.utf8);
  // The door's own flag follows the link when that was switched; otherwise it must still hold what
  // the option set. With --charset=utf8 the link is left alone and the flag stays true.
  EXPECT_EQ(d.ctx.link.utf8, c.utf8.value_or(option == "utf8"));
  // A silent terminal must not be raised from 3 to 5, and a 5 from the drop file must not be
  // lowered.
  EXPECT_EQ(d.ctx.door.graphicsMode, c.graphics);
  const std::string log = d.log.files["BHOLT.LOG"];
  // Stops the test here on a missing or short log, since substr throws when its start lies beyond
  // the end of the string.
  ASSERT_GT(log.size(), 19u);
  // Compares all of the remaining text with its line end, so a second log line would fail the test
  // too.
  EXPECT_EQ(log.substr(19), std::string(" node 1 terminal: ") + c.logged + "\n");  // after the date and time
}

// Short names that keep the rows of the table below readable.
constexpr BbsType served = BbsType::server, dropFile = BbsType::door32;
constexpr std::uint8_t ansi = 3, rip = 5;

// Neighbouring rows differ in one or two inputs to show which of them decides. An xterm skips the
// RIP probe when served but keeps it behind a drop file, and is UTF-8 by its type both times. A
// VT100 rules out RIP yet says nothing of its character set, so the position is still asked. An
// explicit cp437 or utf8 outranks the type, while auto lets a known type decide and asks only when
// there is none.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallerTerminal,
    ::testing::Values(
        Case{"a served xterm starts at once in UTF-8", served, "stdio,telnet", "xterm-256color", "", false, ansi,
             false, false, true,
             "terminal type \"xterm-256color\"; RIP probe skipped (the type cannot answer it); UTF-8, as the "
             "terminal type says"},
        Case{"a served vt100 skips the RIP probe and is asked its character set", served, "stdio,telnet", "VT100",
             "", false, ansi, false, true, std::nullopt,
             "terminal type \"VT100\"; RIP probe skipped (the type cannot answer it); CP437, no answer to the "
             "probe (the terminal type does not say)"},
        Case{"a served BBS terminal may speak RIP", served, "stdio,rlogin", "ansi-bbs", "", false, ansi, true, false,
             false, "terminal type \"ansi-bbs\"; RIP probe: not RIP; CP437, as the terminal type says"},
        Case{"a served caller without a type is asked both", served, "stdio,rlogin", "", "", false, ansi, true, true,
             std::nullopt,
             "no terminal type; RIP probe: not RIP; CP437, no answer to the probe (the terminal type does not say)"},
        Case{"a drop-file door keeps the RIP probe", dropFile, "fd:3,telnet", "xterm", "", false, ansi, true, false,
             true, "terminal type \"xterm\"; RIP probe: not RIP; UTF-8, as the terminal type says"},
        Case{"plain ansi says no character set", dropFile, "fd:3,telnet", "ANSI", "", false, ansi, true, true,
             std::nullopt,
             "terminal type \"ANSI\"; RIP probe: not RIP; CP437, no answer to the probe (the terminal type does "
             "not say)"},
        Case{"stdio under a BBS keeps CP437", dropFile, "stdio", "", "", false, ansi, true, false, std::nullopt,
             "no terminal type; RIP probe: not RIP; CP437, the default"},
        Case{"a bridge's TCP port is asked", dropFile, "tcp:127.0.0.1:5003", "", "", false, ansi, true, true,
             std::nullopt, "no terminal type; RIP probe: not RIP; CP437, no answer to the probe (the terminal type "
             "does not say)"},
        Case{"a serial line is asked", dropFile, "serial:/dev/ttyS0", "", "", false, ansi, true, true, std::nullopt,
             "no terminal type; RIP probe: not RIP; CP437, no answer to the probe (the terminal type does not say)"},
        Case{"--charset=cp437 holds", served, "stdio,telnet", "xterm", "cp437", false, ansi, false, false,
             std::nullopt,
             "terminal type \"xterm\"; RIP probe skipped (the type cannot answer it); CP437, --charset=cp437"},
        Case{"--charset=cp437 keeps the RIP probe", dropFile, "fd:3", "", "cp437", false, ansi, true, false,
             std::nullopt, "no terminal type; RIP probe: not RIP; CP437, --charset=cp437"},
        Case{"--charset=utf8 holds and skips the RIP probe", dropFile, "stdio", "ansi", "utf8", false, ansi, false,
             false, std::nullopt, "terminal type \"ansi\"; RIP probe skipped (--charset=utf8); UTF-8, --charset=utf8"},
        Case{"with auto a known type decides", served, "stdio,telnet", "linux", "auto", false, ansi, false, false,
             true,
             "terminal type \"linux\"; RIP probe skipped (the type cannot answer it); UTF-8, as the terminal "
             "type says"},
        Case{"with auto stdio under a BBS is asked", dropFile, "stdio", "", "auto", false, ansi, true, true,
             std::nullopt, "no terminal type; RIP probe: not RIP; CP437, no answer to the probe (--charset=auto)"},
        Case{"NORIP starts a drop-file door at once", dropFile, "stdio", "", "", true, ansi, false, false,
             std::nullopt, "no terminal type; RIP probe skipped (NORIP); CP437, the default"},
        Case{"a drop file saying RIP is asked nothing", dropFile, "stdio", "", "", true, rip, false, false,
             std::nullopt, "no terminal type; RIP from the drop file; CP437, the default"}),
    testing::ByWhat());

// Runs once without and once with the local RIP switch; local mode has no remote terminal, so in
// both cases the port stays silent.
TEST(CallerTerminal, LocalModeAsksNothingAndLogsNothing) {
  for (const bool ripSwitch : {false, true}) {
    TestDoor d;
    d.ctx.door.localMode = true;
    d.ctx.door.localRipRequested = ripSwitch;
    // Asks for the character-set probe on purpose, to show that local mode wins over it.
    d.ctx.link.charsetAuto = true;
    probeCallerTerminal(d.ctx.starting);
    EXPECT_EQ(d.serial.sent, "");
    // Checks both directions at once: mode 5 with the switch, some other mode without it.
    EXPECT_EQ(d.ctx.door.graphicsMode == 5, ripSwitch);
    // The log file must not exist at all; an empty one would fail as well.
    EXPECT_FALSE(d.log.files.contains("BHOLT.LOG"));
  }
}

}  // namespace
}  // namespace bh
