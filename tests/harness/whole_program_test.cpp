// The whole door from the caller's side: the real program on a real link,
// its local console on a pseudo-terminal, both read back through a terminal
// emulator.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/door_run.h"
#include "support/case_names.h"
#include "support/door_texts.h"

namespace bh::harness {
namespace {

constexpr const char* quitQuestion = "Are you sure? (Y/n)";

// A node whose BBS hands the caller over in DOOR32.SYS.
std::map<std::string, std::string> door32Node(const std::string& commType, const std::string& handle,
                                              const std::string& driver = "") {
  return {
      {"BH.1", "SYSOPFIRST Ada\r\nSYSOPLAST Lovelace\r\nBBSNAME Bramble Test BBS\r\nBBSTYPE DOOR32\r\n" +
                   driver + "STATUS ON\r\n"},
      {"DOOR32.SYS", commType + "\r\n" + handle + "\r\n38400\r\nTest BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n"
                     "45\r\n1\r\n1\r\n"},
  };
}

std::string screens(DoorRun& run) {
  return "caller:\n" + run.caller().dump(1, 24) + "local:\n" + run.local().dump(1, 24);
}

// Every cell of the caller's 24 rows, characters and colours, as on the local
// console's rows 1-24.
bool inStep(DoorRun& run) {
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column)
      if (!(run.caller().cell(column, row) == run.local().cell(column, row))) return false;
  return true;
}

// At a prompt: the caller sees the marker and both screens agree.
void expectPromptInStep(DoorRun& run, const char* marker, int timeoutMs = 10000) {
  ASSERT_TRUE(run.waitForCaller(marker, timeoutMs)) << "no \"" << marker << "\"\n" << screens(run);
  EXPECT_TRUE(run.waitFor([&] { return inStep(run); }, 15000)) << "at \"" << marker << "\"\n" << screens(run);
}

// A CP437 caller on a BBS terminal, and a UTF-8 caller whose terminal's own
// colours are black on white (xterm's), for whom every reset says the door's
// grey on black.
TEST(WholeProgram, CallerAndLocalConsoleShowTheSameScreenAtEveryPrompt) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool utf8;
  } cases[] = {{"CP437", {"1"}, false}, {"UTF-8 on black on white", {"1", "--charset=utf8"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorRun run({.args = c.args, .link = CallerLink::telnetFd, .addLinkOption = false,
                 .files = door32Node("2", "3"), .callerUtf8 = c.utf8, .callerBlackOnWhite = c.utf8});
    ASSERT_TRUE(run.started());
    expectPromptInStep(run, titlePrompt);
    run.type("\r");
    expectPromptInStep(run, boardLegend);
    run.type("6");  // the cursor bar one slot to the right
    EXPECT_TRUE(run.waitFor([&] { return inStep(run); }, 15000)) << screens(run);
    run.type("q");
    expectPromptInStep(run, quitQuestion);
    run.type("y");
    expectPromptInStep(run, "Press Any Key");
    run.type(" ");
    EXPECT_EQ(run.waitExit(), 0);
  }
}

// The goodbye on a line the door's end closes (a bridge's TCP port): after
// the closing picture's last bytes the caller's terminal gets its own
// colours back, not the door's, and the line stays open for the picture to
// be seen until the caller leaves.
TEST(WholeProgram, TheGoodbyeLeavesTheCallersColoursAndStandsUntilHeLeaves) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool utf8;
    const char* lastBytes;
  } cases[] = {{"CP437", {"1"}, false, "\x1b[0;30m \x1b[0m"},
               {"UTF-8", {"1", "--charset=utf8"}, true, "\x1b[0;30;40m \x1b[0m"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorRun run({.args = c.args, .link = CallerLink::tcp, .files = door32Node("2", "0"), .callerUtf8 = c.utf8,
                 .callerAnswers = true});
    ASSERT_TRUE(run.waitForCaller(titlePrompt)) << screens(run);
    run.type("\r");
    ASSERT_TRUE(run.waitForCaller(boardLegend)) << screens(run);
    run.type("q");
    ASSERT_TRUE(run.waitForCaller(quitQuestion)) << screens(run);
    run.type("y");
    ASSERT_TRUE(run.waitForCaller("Press Any Key")) << screens(run);
    run.type(" ");
    ASSERT_TRUE(run.waitFor([&] { return run.callerBytes().ends_with(c.lastBytes); }))
        << run.callerBytes().substr(run.callerBytes().size() - std::min<std::size_t>(run.callerBytes().size(), 40));
    EXPECT_TRUE(run.callerLineOpen()) << "the line closed with the last bytes";
    run.hangUp();
    EXPECT_EQ(run.waitExit(), 0);
  }
}

// A BBS that runs its doors on a pseudo-terminal connected to the caller
// (Envy) and writes DOOR32.SYS comm type 0: the caller is on that terminal,
// so he must not get the sysop's keys, whatever handle the file names. F1,
// the sysop's help, would show the sysop keys on his status line.
TEST(WholeProgram, ACallerOnALocalTerminalOfTheBbsHasNoSysopKeys) {
  struct Case {
    const char* what;
    const char* handle;
    const char* logged;
  } cases[] = {
      {"the caller's live socket", "3", "DOOR32.SYS comm type 0 with the open socket 3: the caller is on standard I/O."},
      {"no handle", "0", "a local game from the drop file on a terminal nobody logged in on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorRun run({.args = {"1"}, .link = CallerLink::stdioTerminal, .addLinkOption = false,
                 .files = door32Node("0", c.handle), .bbsSocket = true});
    ASSERT_TRUE(run.waitForCaller(titlePrompt)) << run.caller().dump(1, 24);
    run.type("\x1bOP");  // F1
    run.type("\r");
    ASSERT_TRUE(run.waitForCaller(boardLegend)) << run.caller().dump(1, 24);
    EXPECT_EQ(run.callerBytes().find("F10=Eject"), std::string::npos) << run.caller().dump(1, 24);
    run.hangUp();
    run.waitExit();
    EXPECT_NE(run.readFile("BHOLT.LOG").value_or("").find(c.logged), std::string::npos)
        << run.readFile("BHOLT.LOG").value_or("");
  }
}

// Where the board's cursor bar (a box edge on red) is on a screen.
std::pair<int, int> cursorBar(const TerminalScreen& screen) {
  constexpr int ansiRed = 1;
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column)
      if (screen.cell(column, row).back == ansiRed) return {column, row};
  return {0, 0};
}

TEST(WholeProgram, TheArrowKeysMoveTheCardCursorOnBothKeyboards) {
  DoorRun run({.args = {"1"}, .link = CallerLink::telnetFd, .addLinkOption = false, .files = door32Node("2", "3")});
  ASSERT_TRUE(run.waitForCaller(titlePrompt)) << screens(run);
  run.type("\r");
  ASSERT_TRUE(run.waitForCaller(boardLegend)) << screens(run);
  ASSERT_TRUE(run.waitFor([&] { return cursorBar(run.caller()).first != 0; })) << screens(run);
  const auto [column, row] = cursorBar(run.caller());
  struct Step {
    const char* what;
    bool local;
    const char* keys;
    int columns, rows;  // where the bar is then, from where it began
  };
  const Step steps[] = {
      {"caller's Right", false, "\x1b[C", 10, 0}, {"caller's Down", false, "\x1bOB", 10, 5},
      {"local Left", true, "\x1b[D", 0, 5},       {"local Up", true, "\x1bOA", 0, 0},
      {"local keypad 6", true, "\x1bOv", 10, 0},  {"local keypad 4", true, "\x1bOt", 0, 0},
      {"caller's Down", false, "\x1b[B", 0, 5},   {"caller's Up", false, "\x1b[A", 0, 0},
  };
  for (const Step& s : steps) {
    if (s.local)
      run.typeLocal(s.keys);
    else
      run.type(s.keys);
    const std::pair<int, int> want{column + s.columns, row + s.rows};
    EXPECT_TRUE(run.waitFor([&] { return cursorBar(run.caller()) == want && inStep(run); }, 15000))
        << s.what << "\n" << screens(run);
  }
  // ESC alone is no key of the board; the board still takes keys after it.
  run.type("\x1b");
  run.type("q");
  EXPECT_TRUE(run.waitForCaller(quitQuestion)) << screens(run);
  run.hangUp();
  EXPECT_EQ(run.waitExit(), 0);
}

// libvterm, as xterm, leaves the cursor where it was on a clear: each page
// that writes at the cursor after clearing must have homed it first.
TEST(WholeProgram, EveryPageMatchesTheConsoleOnATerminalThatDoesNotHomeOnAClear) {
  DoorRun run({.args = {"1"}, .link = CallerLink::socketPair, .files = door32Node("2", "0")});
  expectPromptInStep(run, titlePrompt);
  struct Page {
    const char* keys;
    const char* marker;
  };
  const Page pages[] = {
      {"\r", boardLegend},
      {"i", "Welcome to Brambleholt"},
      {"\r", "The next part of the game is the scoring."},
      {"\r", "Keys:"},
      {"\r", boardLegend},
      {"s", "Brambleholt Top 15"},
      {"\r", boardLegend},
      {"q", quitQuestion},
      {"y", "Press Any Key"},
  };
  for (const Page& p : pages) {
    run.type(p.keys);
    expectPromptInStep(run, p.marker);
  }
  run.type(" ");
  EXPECT_EQ(run.waitExit(), 0);
}

// Debian's telnet, run as a caller runs it, dials a door that is handed the
// socket: it must switch to character mode at once, so each key goes out as
// typed and nothing is echoed onto the board.
TEST(WholeProgram, DebiansTelnetClientPlaysInCharacterMode) {
  DoorRun run({.args = {"1"}, .link = CallerLink::telnetClient, .addLinkOption = false,
               .files = door32Node("2", "3")});
  ASSERT_TRUE(run.started()) << "telnet (inetutils-telnet) could not be run";
  ASSERT_TRUE(run.waitForCaller(titlePrompt)) << screens(run);
  run.type("\r");
  ASSERT_TRUE(run.waitForCaller(boardLegend)) << screens(run);
  ASSERT_TRUE(run.waitFor([&] { return cursorBar(run.caller()).first != 0 && inStep(run); })) << screens(run);
  const auto [column, row] = cursorBar(run.caller());
  run.type("xz\x1b[C");  // no keys of the board, then Right: no Enter after them
  EXPECT_TRUE(run.waitFor([&] { return cursorBar(run.caller()) == std::pair{column + 10, row} && inStep(run); }))
      << screens(run);
  EXPECT_FALSE(run.caller().contains("xz")) << screens(run);
  run.type("q");
  EXPECT_TRUE(run.waitForCaller(quitQuestion)) << screens(run);
  run.type("y");
  ASSERT_TRUE(run.waitForCaller("Press Any Key")) << screens(run);
  run.type(" ");
  EXPECT_EQ(run.waitExit(), 0);
}

struct HangUpCase {
  const char* prompt;                // where the caller hangs up
  std::vector<std::string> keys;     // what he typed to get there, one prompt per entry
  std::vector<const char*> markers;  // the prompt each entry waits for first
};

class HangUp : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(HangUp, AtAPromptSavesTheRecordAndExitsZero) {
  const HangUpCase& c = GetParam();
  DoorRun run({.args = {"1"}, .link = CallerLink::socketPair, .files = door32Node("2", "0")});
  for (std::size_t i = 0; i < c.keys.size(); ++i) {
    ASSERT_TRUE(run.waitForCaller(c.markers[i])) << c.prompt << "\n" << screens(run);
    run.type(c.keys[i]);
  }
  ASSERT_TRUE(run.waitForCaller(c.prompt)) << screens(run);
  run.hangUp();
  EXPECT_EQ(run.waitExit(), 0) << c.prompt;
  const auto scores = run.readFile("BHScores.dat");
  ASSERT_TRUE(scores.has_value()) << c.prompt;
  EXPECT_NE(scores->find("JOHN"), std::string::npos) << c.prompt;
  EXPECT_FALSE(run.readFile("BHOLT.ERR").has_value()) << c.prompt;
}

INSTANTIATE_TEST_SUITE_P(Prompts, HangUp,
                         ::testing::Values(HangUpCase{titlePrompt, {}, {}},
                                           HangUpCase{boardLegend, {"\r"}, {titlePrompt}},
                                           HangUpCase{quitQuestion, {"\r", "q"}, {titlePrompt, boardLegend}}),
                         [](const ::testing::TestParamInfo<HangUpCase>& info) {
                           return bh::testing::caseName(info.param.prompt);
                         });

TEST(WholeProgram, TheSysopStillReadsTheDoorsLastWordsAfterItEnds) {
  DoorRun run({.args = {"1"}, .link = CallerLink::socketPair, .files = door32Node("2", "0")});
  ASSERT_TRUE(run.waitForCaller(titlePrompt)) << screens(run);
  run.hangUp();
  EXPECT_EQ(run.waitExit(), 0);
  // The local terminal is given back at the end; what the console showed
  // last stays on it.
  EXPECT_TRUE(run.waitFor([&] { return run.local().contains("Carrier Dropped, returning to BBS."); }, 15000))
      << run.local().dump(1, 25);
  EXPECT_TRUE(run.local().contains("JOHN SMITH")) << "the status line is kept too\n" << run.local().dump(1, 25);
}

TEST(WholeProgram, HangUpSignalsEndTheDoorThroughTheSameWayOut) {
  for (const int sig : {SIGHUP, SIGTERM}) {
    DoorRun run({.args = {"1"}, .link = CallerLink::socketPair, .files = door32Node("2", "0")});
    ASSERT_TRUE(run.waitForCaller(titlePrompt)) << screens(run);
    run.signal(sig);
    EXPECT_EQ(run.waitExit(), 0) << "signal " << sig;
    EXPECT_TRUE(run.readFile("BHScores.dat").has_value()) << "signal " << sig;
  }
}

// A BBS that gives up on a caller who has stopped reading sends a signal and
// waits a few seconds, not the whole stall limit, before it kills the door.
TEST(WholeProgram, HangUpSignalsEndADoorWaitingOnACallerWhoStoppedReading) {
  for (const int sig : {SIGHUP, SIGTERM}) {
    DoorRun run({.args = {"1"}, .link = CallerLink::socketPair, .files = door32Node("2", "0"),
                 .smallLinkBuffers = true});
    ASSERT_TRUE(run.waitForCaller(titlePrompt)) << screens(run);
    run.stopReading();
    std::string keys = "\r";
    for (int i = 0; i < 20; ++i) keys += "i\r\r";  // the instructions' two pages and the board again
    run.type(keys);
    ASSERT_TRUE(run.waitFor([&] { return run.lineFull(); })) << run.local().dump(1, 25);
    run.signal(sig);
    EXPECT_EQ(run.waitExit(10000), 0) << "signal " << sig;
    const auto scores = run.readFile("BHScores.dat");
    ASSERT_TRUE(scores.has_value()) << "signal " << sig;
    EXPECT_NE(scores->find("JOHN"), std::string::npos) << "signal " << sig;
  }
}

struct LinkCase {
  const char* what;
  CallerLink link;
  std::vector<std::string> extraArgs;
  bool utf8;
};

class EveryLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(EveryLink, CallerSeesTheTitleAndCanPlay) {
  const LinkCase& c = GetParam();
  std::vector<std::string> args{"1"};
  args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
  DoorRun run({.args = args, .link = c.link, .files = door32Node("1", "0"), .callerUtf8 = c.utf8});
  ASSERT_TRUE(run.waitForCaller(titlePrompt)) << c.what << "\n" << screens(run);
  run.type("\r");
  ASSERT_TRUE(run.waitForCaller(boardLegend)) << c.what << "\n" << screens(run);
  EXPECT_TRUE(run.waitFor([&] { return inStep(run); }, 15000)) << c.what << "\n" << screens(run);
  run.type("qy");
  ASSERT_TRUE(run.waitForCaller("Press Any Key")) << c.what << "\n" << screens(run);
  run.type("\r");
  EXPECT_EQ(run.waitExit(), 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Links, EveryLink,
                         ::testing::Values(LinkCase{"stdio", CallerLink::stdio, {}, false},
                                           LinkCase{"fd socket", CallerLink::socketPair, {}, false},
                                           LinkCase{"fd with telnet", CallerLink::telnetFd, {}, false},
                                           LinkCase{"tcp", CallerLink::tcp, {}, false},
                                           LinkCase{"pty as serial", CallerLink::serialPty, {}, false},
                                           LinkCase{"utf8 caller", CallerLink::socketPair, {"--charset=utf8"}, true}),
                         bh::testing::ByWhat());

// --charset=auto: a UTF-8 and a CP437 terminal that answer the probe, and one
// that stays silent, each see every cell as the console shows it.
struct CharsetCase {
  const char* what;
  bool utf8;     // the caller's terminal shows UTF-8
  bool answers;  // it answers requests for its cursor position
};

class CharsetAuto : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetAuto, PicksTheCallersCharacterSet) {
  const CharsetCase& c = GetParam();
  DoorRun run({.args = {"1", "--charset=auto"}, .link = CallerLink::telnetFd, .files = door32Node("2", "0"),
               .callerUtf8 = c.utf8, .callerAnswers = c.answers});
  // The RIP check's 1.5 s and up to a second of this probe come first; a
  // loaded machine stretches both.
  expectPromptInStep(run, titlePrompt, 30000);
  run.type("\r");
  expectPromptInStep(run, boardLegend);
  run.type("\x1b[C");
  EXPECT_TRUE(run.waitFor([&] { return inStep(run); }, 15000)) << c.what << "\n" << screens(run);
  run.hangUp();
  EXPECT_EQ(run.waitExit(), 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Terminals, CharsetAuto,
                         ::testing::Values(CharsetCase{"utf8", true, true}, CharsetCase{"cp437", false, true},
                                           CharsetCase{"silent", false, false}),
                         [](const ::testing::TestParamInfo<CharsetCase>& info) { return info.param.what; });

class EveryDriver : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryDriver, TheCallerIsReachedThroughIt) {
  DoorRun run({.args = {"1"}, .link = CallerLink::socketPair, .files = door32Node("2", "0", GetParam())});
  ASSERT_TRUE(run.waitForCaller(titlePrompt)) << GetParam() << "\n" << screens(run);
  run.type("\r");
  EXPECT_TRUE(run.waitForCaller(boardLegend)) << GetParam() << "\n" << screens(run);
  run.hangUp();
  EXPECT_EQ(run.waitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, EveryDriver, ::testing::Values("INTERNAL\r\n", "FOSSIL\r\n", "DIGI\r\n"),
                         bh::testing::ByText());

// Random bytes, NULs, broken telnet commands and a subnegotiation that never
// ends, with nothing that is a key of the board's prompt: the door must still
// be at the board and answer a real key afterwards.
class GarbageFromTheCaller : public ::testing::TestWithParam<const char*> {};

TEST_P(GarbageFromTheCaller, NeverStopsTheDoor) {
  DoorRun run({.args = {"1"}, .link = CallerLink::telnetFd, .files = door32Node("2", "0", GetParam())});
  ASSERT_TRUE(run.waitForCaller(titlePrompt)) << screens(run);
  run.type("\r");
  ASSERT_TRUE(run.waitForCaller(boardLegend)) << screens(run);
  std::string garbage;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 30000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const auto c = static_cast<unsigned char>(seed >> 24);
    // Ctrl-C stands for the end of a sysop chat and repaints the prompt's page.
    const bool key = (c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n' || c == 3;
    garbage.push_back(static_cast<char>(key ? 0x01 : c));
  }
  garbage += std::string("\xff\xfa\x18", 3) + std::string(20000, '\x02') + std::string("\xff\xf0", 2);
  run.sendRaw(garbage);
  // A flood overruns the internal driver's input ring, as on a real line, so
  // a key typed at its tail may be lost: the caller types Q until asked.
  bool asked = false;
  for (int tries = 0; tries < 40 && !asked; ++tries) {
    run.type("q");
    asked = run.waitForCaller(quitQuestion, 500);
  }
  ASSERT_TRUE(asked) << screens(run);
  run.type("y");
  EXPECT_TRUE(run.waitForCaller("Press Any Key", 20000)) << screens(run);
  run.type("\r");
  EXPECT_EQ(run.waitExit(20000), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, GarbageFromTheCaller,
                         ::testing::Values("INTERNAL\r\n", "FOSSIL\r\n", "DIGI\r\n"), bh::testing::ByText());

TEST(WholeProgram, ALinkThatCannotBeOpenedIsNamedOnTheLocalConsole) {
  DoorRun run({.args = {"1", "--link=serial:/nonexistent/ttyS7"},
               .link = CallerLink::socketPair,
               .addLinkOption = false,
               .files = door32Node("1", "0")});
  const char* line = "Cannot open serial:/nonexistent/ttyS7: No such file or directory";
  EXPECT_TRUE(run.waitFor([&] { return run.local().contains(line); })) << run.local().dump(1, 25);
  EXPECT_EQ(run.waitExit(), 0);
  EXPECT_TRUE(run.callerBytes().empty());
}

}  // namespace
}  // namespace bh::harness

namespace bh::harness {
namespace {

TEST(WholeProgram, NothingOfTheLocalConsoleReachesACallerOnTheControllingTerminal) {
  DoorRun run({.args = {"1"}, .link = CallerLink::stdioTerminal, .files = door32Node("1", "0")});
  ASSERT_TRUE(run.waitForCaller(titlePrompt)) << run.caller().dump(1, 24);
  run.type("\r");
  ASSERT_TRUE(run.waitForCaller(boardLegend)) << run.caller().dump(1, 24);
  run.type("qy");
  ASSERT_TRUE(run.waitForCaller("Press Any Key")) << run.caller().dump(1, 24);
  run.type("\r");
  EXPECT_EQ(run.waitExit(), 0);
  // ncurses would have switched to the alternate screen and drawn the status line.
  EXPECT_EQ(run.callerBytes().find("\x1b[?1049h"), std::string::npos);
  EXPECT_FALSE(run.caller().contains("F10=Eject"));
}

}  // namespace
}  // namespace bh::harness
