// The caller's terminal from his side. The character set each caller gets,
// by his terminal type and the link he comes on: Debian's telnet in a UTF-8 terminal (which answers cursor-position
// requests) calling a door server, a drop-file door speaking telnet on the
// BBS's socket, and a door behind a telnet bridge; and a door on standard
// I/O under a BBS, which keeps CP437 for the BBS to convert. And a window
// too small for the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/door_run.h"
#include "support/case_names.h"
#include "support/door_texts.h"

namespace bh::harness {
namespace {

// DOOR32.SYS of a telnet caller; the link comes from the command line.
const std::string charsetCallerDoor32 =
    "2\r\n0\r\n38400\r\nTest BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n1\r\n";
const std::map<std::string, std::string> charsetServerFiles{{"doorio.ctl", "BBSTYPE SERVER\r\nSTATUS ON\r\n"}};

struct CharsetCase {
  const char* what;
  CallerLink link;
  bool served;                    // a door server's caller, who types his name first
  const char* term;               // the telnet program's TERM
  std::vector<std::string> args;  // the door's, after the node (or --node=auto)
  bool utf8;                      // the character set the caller must get
  const char* logged;             // the end of the log's terminal line
};

class CallerCharset : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(CallerCharset, IsTheOneHisTerminalShows) {
  const CharsetCase& c = GetParam();
  std::vector<std::string> args;
  if (c.served) {
    args = {"--node=auto", "--link=fd:3"};
  } else {
    args = {"1", "--dropfile=door32.sys"};
    if (c.link == CallerLink::telnetClient) args.push_back("--link=fd:3");
  }
  args.insert(args.end(), c.args.begin(), c.args.end());
  const bool given = c.served || c.link == CallerLink::telnetClient;
  DoorRun run({.args = args, .link = c.link, .addLinkOption = !given,
               .files = c.served ? charsetServerFiles : std::map<std::string, std::string>{{"door32.sys", charsetCallerDoor32}},
               .callerUtf8 = true, .callerAnswers = true, .callerTerm = c.term});
  ASSERT_TRUE(run.started()) << "telnet (inetutils-telnet) could not be run";
  if (c.served) {
    ASSERT_TRUE(run.waitForCaller("enter your name", 15000)) << run.callerBytes();
    run.type("Carol Jones\r");
  }
  ASSERT_TRUE(run.waitForCaller(titlePrompt, 15000)) << run.callerBytes();
  // The title's picture: its half blocks in UTF-8, or as the CP437 byte.
  const std::string& bytes = run.callerBytes();
  EXPECT_EQ(bytes.find("\u2580") != std::string::npos, c.utf8) << bytes;
  EXPECT_EQ(bytes.find('\xDF') != std::string::npos, !c.utf8) << bytes;
  if (c.utf8) {
    EXPECT_TRUE(run.caller().contains("\u2580\u2580\u2580")) << run.caller().dump(1, 24);
  }
  run.hangUp();
  EXPECT_EQ(run.waitExit(), 0);
  const std::string log = run.readFile("BHOLT.LOG").value_or("");
  const std::size_t line = log.find(" terminal: ");
  ASSERT_NE(line, std::string::npos) << log;
  const std::string terminal = log.substr(line, log.find('\n', line) - line);
  EXPECT_TRUE(terminal.ends_with(c.logged)) << terminal;
}

constexpr const char* probedUtf8 = "UTF-8, the probe's answer (the terminal type does not say)";

INSTANTIATE_TEST_SUITE_P(
    TypesAndLinks, CallerCharset,
    ::testing::Values(
        CharsetCase{"a door server's vt100 is asked", CallerLink::telnetClient, true, "vt100", {}, true, probedUtf8},
        CharsetCase{"a door server's vt100 with --charset=cp437", CallerLink::telnetClient, true, "vt100",
                    {"--charset=cp437"}, false, "CP437, --charset=cp437"},
        CharsetCase{"a drop-file telnet door asks the type of an xterm", CallerLink::telnetClient, false,
                    "xterm-256color", {}, true, "; RIP probe: not RIP; UTF-8, as the terminal type says"},
        CharsetCase{"a drop-file telnet door's vt100 is asked", CallerLink::telnetClient, false, "vt100", {}, true,
                    probedUtf8},
        CharsetCase{"a bridged vt100 is asked", CallerLink::telnetBridge, false, "vt100", {}, true, probedUtf8},
        CharsetCase{"a bridged xterm names it", CallerLink::telnetBridge, false, "xterm", {}, true,
                    "UTF-8, as the terminal type says"},
        CharsetCase{"stdio under a BBS keeps CP437", CallerLink::stdio, false, "", {}, false,
                    "no terminal type; RIP probe: not RIP; CP437, the default"}),
    bh::testing::ByWhat());

// Debian's telnet in a window of 60 by 20 reports it (NAWS): the caller is
// told once, before the title, that the board will not fit; one of 80 by 24
// is told nothing.
TEST(CallerWindow, TooSmallForTheBoardIsSaidBeforeTheTitle) {
  struct Case {
    int columns, rows;
    bool told;
  } cases[] = {{60, 20, true}, {80, 24, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    DoorRun run({.args = {"1", "--dropfile=door32.sys", "--link=fd:3", "--charset=utf8"},
                 .link = CallerLink::telnetClient, .addLinkOption = false,
                 .files = {{"door32.sys", charsetCallerDoor32}}, .callerUtf8 = true, .callerTerm = "xterm",
                 .callerColumns = c.columns, .callerRows = c.rows});
    ASSERT_TRUE(run.started()) << "telnet (inetutils-telnet) could not be run";
    const auto shown = [&](const char* text) { return run.callerBytes().find(text) != std::string::npos; };
    if (c.told) {
      ASSERT_TRUE(run.waitFor([&] { return shown("Make the window larger if you can."); }, 15000))
          << run.callerBytes();
      run.type(" ");  // read: a key goes on at once
    }
    ASSERT_TRUE(run.waitFor([&] { return shown(titlePrompt); }, 15000)) << run.callerBytes();
    const std::string& bytes = run.callerBytes();
    const std::size_t note = bytes.find("Your window is 60 columns by 20 rows; this game needs 80 by 24");
    EXPECT_EQ(note != std::string::npos, c.told) << bytes;
    if (c.told) {
      EXPECT_LT(note, bytes.find("PRESENTS"));
      EXPECT_EQ(bytes.find("Your window", note + 1), std::string::npos) << "said once";
    }
    run.hangUp();
    EXPECT_EQ(run.waitExit(), 0);
    const std::string log = run.readFile("BHOLT.LOG").value_or("");
    EXPECT_EQ(log.find(" window 60x20, smaller than the board's 80x24\n") != std::string::npos, c.told) << log;
  }
}

}  // namespace
}  // namespace bh::harness
