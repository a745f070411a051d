// Asked to stop by a signal, the door leaves through its normal way out
// (record saved, exit code 0, the sysop's terminal given back) whether it
// plays a local game or a caller with the sysop's console beside it: the
// local console's curses never ends the program from handlers of its own.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/door_run.h"
#include "support/door_texts.h"

namespace bh::harness {
namespace {

TEST(StopSignals, EndALocalGameTheNormalWay) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    DoorRun run({.args = {"/L"}, .link = CallerLink::socketPair, .addLinkOption = false, .files = {}});
    ASSERT_TRUE(run.waitFor([&] { return run.local().contains("Please enter your name"); })) << run.local().dump(1, 25);
    run.typeLocal("Ada Lovelace\r");
    ASSERT_TRUE(run.waitFor([&] { return run.local().contains(titlePrompt); })) << run.local().dump(1, 25);
    run.signal(sig);
    EXPECT_EQ(run.waitExit(), 0);
    const auto scores = run.readFile("BHScores.dat");
    ASSERT_TRUE(scores.has_value());
    EXPECT_NE(scores->find("ADA LOVELACE"), std::string::npos);
    // The sysop's log says why the game ended, not "error".
    const auto log = run.readFile("BHOLT.LOG");
    ASSERT_TRUE(log.has_value());
    EXPECT_NE(log->find("end: stopped by a signal, exit code 0"), std::string::npos) << *log;
    EXPECT_TRUE(run.waitFor([&] { return run.local().contains("Stopped by a signal, returning to BBS."); }, 15000))
        << run.local().dump(1, 25);
  }
}

TEST(StopSignals, EndACallersGameWithTheSysopsConsoleTheNormalWay) {
  DoorRun run({.args = {"1"},
               .link = CallerLink::socketPair,
               .files = {{"BH.1", "BBSTYPE DOOR32\r\nSTATUS ON\r\n"},
                         {"DOOR32.SYS", "2\r\n0\r\n38400\r\nTest BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n"}}});
  ASSERT_TRUE(run.waitForCaller(titlePrompt)) << run.caller().dump(1, 24);
  ASSERT_TRUE(run.waitFor([&] { return run.local().contains(titlePrompt); })) << "the sysop's console is up";
  run.signal(SIGINT);
  EXPECT_EQ(run.waitExit(), 0);
  const auto scores = run.readFile("BHScores.dat");
  ASSERT_TRUE(scores.has_value());
  EXPECT_NE(scores->find("JOHN SMITH"), std::string::npos);
}

}  // namespace
}  // namespace bh::harness
