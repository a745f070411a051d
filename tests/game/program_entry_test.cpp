#include "game/program_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_door.h"

namespace bh {
namespace {

// Runs the program on the given command line up to the title screen's wait,
// with a control file of the given name that sets the BBS's name.
struct StartUp {
  TestDoor d;
  int exitCode = -1;
  bool reachedTitle = false;

  StartUp(std::vector<std::string> args, const std::string& controlFile, bool screen = true) {
    d.view.screen = screen;
    d.files.put(controlFile, "BBSNAME Read " + controlFile + "\nSYSOPFIRST Local\nSYSOPLAST Sysop\nBBSTYPE LOCAL\nSTATUS OFF\n");
    d.files.put("BHOLT.ANS", "\x1b[1;33mBrambleholt\r\n");
    d.ctx.args = std::move(args);
    d.keyboard.push("\r");  // the local logon's name: the sysop's
    d.keyboard.onEmpty([] { throw ScriptEnded{}; });
    try {
      exitCode = runWithExitSteps(d.ctx.exit, [&] { runProgram(d.ctx); });
    } catch (const ScriptEnded&) {
      reachedTitle = true;
    }
  }
  bool screenShows(std::string_view text) const {
    for (int r = 1; r <= 25; ++r) {
      if (d.console.rowText(r).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST(ProgramEntry, NodeArgumentNamesTheControlFileAndTheNode) {
  struct Case {
    std::vector<std::string> args;
    std::string controlFile;
    int node;
    bool local;
  };
  const Case cases[] = {
      {{"/L"}, "BH.0", 0, true},      {{"/l"}, "BH.0", 0, true},   {{"7"}, "BH.7", 7, false},
      {{"12345"}, "BH.123", 123, false}, {{"255"}, "BH.255", 255, false},
  };
  for (const Case& c : cases) {
    StartUp run(c.args, c.controlFile);
    SCOPED_TRACE(c.controlFile);
    EXPECT_TRUE(run.reachedTitle);
    EXPECT_EQ(std::string(std::string_view(run.d.ctx.door.bbsName)), "Read " + c.controlFile);
    EXPECT_EQ(run.d.ctx.door.nodeNumber, c.node);
    EXPECT_TRUE(run.screenShows("Press <ENTER> To Continue"));
    if (c.local) {
      EXPECT_TRUE(run.d.ctx.door.localMode);
    }
  }
}

TEST(ProgramEntry, NodeOutsideOneByteIsRefusedWithExitCodeZero) {
  for (const char* arg : {"256", "300", "-1", "abc"}) {
    StartUp run({arg}, "BH.0");
    SCOPED_TRACE(arg);
    EXPECT_FALSE(run.reachedTitle);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.screenShows("Invalid node number"));
    EXPECT_FALSE(run.screenShows("Local Logon"));
    EXPECT_EQ(run.d.keyboard.pending(), 1u);  // nothing was read
  }
}

TEST(ProgramEntry, AStartUpFailurePausesOnlyWhereALocalScreenShowsIt) {
  struct Case {
    const char* arg;
    bool screen;
    std::int64_t pausedMs;
  };
  // A refused node, and node 9, whose control file is missing.
  const Case cases[] = {{"300", true, 2000}, {"300", false, 0}, {"9", true, 2000}, {"9", false, 0}};
  for (const Case& c : cases) {
    StartUp run({c.arg}, "BH.0", c.screen);
    SCOPED_TRACE(std::string(c.arg) + (c.screen ? " with a screen" : " without a screen"));
    EXPECT_FALSE(run.reachedTitle);
    EXPECT_EQ(run.d.clock.delayed, c.pausedMs);
  }
}

// The clock stands still in a test: two games dealt at the same moment of
// the day must still get different decks.
TEST(PlayGame, TwoDealsWithinOneSecondDiffer) {
  TestDoor d;
  d.ctx.door.localMode = true;
  d.keyboard.onEmpty([] { throw ScriptEnded{}; });
  std::vector<std::vector<int>> decks;
  for (int game = 0; game < 2; ++game) {
    try {
      playGame(d.ctx.table);
    } catch (const ScriptEnded&) {
    }
    decks.emplace_back(d.ctx.game.deck.begin() + 1, d.ctx.game.deck.begin() + 53);
  }
  EXPECT_EQ(d.clock.timeOfDay().second, 0);
  EXPECT_NE(decks[0], decks[1]);
  EXPECT_EQ(d.ctx.game.currentCard, 1);
  EXPECT_EQ(d.ctx.game.cursorX, 24);
  EXPECT_EQ(d.ctx.game.cursorY, 5);
}

}  // namespace
}  // namespace bh
