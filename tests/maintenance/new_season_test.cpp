// A new season: the old files kept under dated names, never written over,
// the closing Top 15 as text beside them, and both files empty again for
// the doors to go on with.
#include <gtest/gtest.h>

#include "maintenance/tool_fixture.h"
#include "records/hall_of_kings.h"
#include "records/score_file.h"

namespace bh {
namespace {

using testing::emptyHall;
using testing::hallBytes;
using testing::scoreBytes;
using testing::ToolDoor;

// Runs --new-season on an in-memory folder and compares the emptied files, the dated copies, the
// closing list, the output and the log byte for byte. The tests cover a season that closes, a
// second one on the same day, a copy that cannot be written and a "no" at the question. In the
// last two, the score file must stay as it was and no dated copy of it may be left.
const std::string scores = scoreBytes("JOHN SMITH", 1200, 14) + scoreBytes("MARY JONES", 8100, 20);
const std::string hall = hallBytes("OLD KING", "245");

// Mary comes second in the file but first in the list, because the list goes by total and not by
// place in the file.
TEST(NewSeason, KeepsTheOldFilesAndTheirTopFifteenAndStartsEmpty) {
  ToolDoor d;
  d.files.put("BHScores.dat", scores);
  d.files.put("HofK.dat", hall);
  EXPECT_EQ(d.command({"--new-season"}), 0);
  EXPECT_EQ(d.scores(), "");
  EXPECT_EQ(d.hall(), emptyHall);
  EXPECT_EQ(d.files.get("BHScores-20261225.dat"), scores);
  EXPECT_EQ(d.files.get("HofK-20261225.dat"), hall);
  EXPECT_EQ(d.files.get("Top15-20261225.txt"),
            "Brambleholt Top 15 at the end of the season, 2026-12-25 15:40\n"
            "\n"
            "        #  Player                                      Total   Games  Rank\n"
            "        1  MARY JONES                                  8,100      20  Queen\n"
            "        2  JOHN SMITH                                  1,200      14  Page\n"
            "\n"
            "2 players in the season\n");
  // The sentence is kept in one string because the session log must repeat it word for word after
  // its prefix.
  const std::string said =
      "new season: 2 players kept in BHScores-20261225.dat, the Hall of Kings in HofK-20261225.dat, the closing "
      "Top 15 in Top15-20261225.txt; BHScores.dat and HofK.dat start empty\n";
  EXPECT_EQ(d.terminal.out, said);
  EXPECT_EQ(d.sessionLog(), "2026-12-25 15:40:02 node - sysop sysop: " + said);

  // A second season the same day is kept beside the first, which stays as it was.
  d.files.put("BHScores.dat", scoreBytes("NEW PLAYER", 7, 1));
  d.terminal.out.clear();
  EXPECT_EQ(d.command({"--new-season"}), 0);
  EXPECT_EQ(d.files.get("BHScores-20261225.dat"), scores);
  // The name is taken already, so the copy gets -2 after the date. The Hall's second copy is an
  // empty Hall, since the first season left it so.
  EXPECT_EQ(d.files.get("BHScores-20261225-2.dat"), scoreBytes("NEW PLAYER", 7, 1));
  EXPECT_EQ(d.files.get("HofK-20261225-2.dat"), emptyHall);
  EXPECT_TRUE(d.files.exists("Top15-20261225-2.txt"));
}

TEST(NewSeason, ACopyThatCannotBeWrittenLeavesTheSeasonAsItWas) {
  ToolDoor d;
  d.files.put("BHScores.dat", scores);
  d.files.put("HofK.dat", hall);
  // Makes writing this one name fail. The set holds names in the form that key gives, so a plain
  // file name might not match.
  d.files.failing.insert(MemoryFileSystem::key("HofK-20261225.dat"));
  EXPECT_EQ(d.command({"--new-season"}), 1);
  EXPECT_EQ(d.scores(), scores);
  EXPECT_EQ(d.hall(), hall);
  // The Hall's copy fails, yet the copy of the scores must be gone as well: a season is kept whole
  // or not at all.
  EXPECT_FALSE(d.files.exists("BHScores-20261225.dat"));
  EXPECT_EQ(d.terminal.err, "brambleholt: cannot write HofK-20261225.dat; the season goes on as it was\n");
  EXPECT_EQ(d.sessionLog(), "");
}

TEST(NewSeason, OnATerminalItAsksFirst) {
  ToolDoor d;
  d.files.put("BHScores.dat", scores);
  d.files.put("HofK.dat", hall);
  d.terminal.terminal = true;
  d.terminal.answers = {"n"};
  EXPECT_EQ(d.command({"--new-season"}), 1);
  // The question gives the counts read from both files, here 2 score records and 1 Hall record.
  EXPECT_EQ(d.terminal.questions,
            std::vector<std::string>{"Start a new season? 2 players and 1 King are kept in files dated today, and "
                                     "the score file and the Hall start empty. (y/N) "});
  EXPECT_EQ(d.scores(), scores);
  EXPECT_FALSE(d.files.exists("BHScores-20261225.dat"));
}

// A door playing while the sysop's command changes the files under it: the
// games he plays afterwards count in the file as the command left it.
TEST(NewSeason, ADoorPlayingAcrossTheCommandCountsItsLaterGamesInTheNewFile) {
  struct Case {
    std::vector<std::string> command;
    std::string scoresAfter;  // once the door has saved a game of 45 points
  };
  const std::string mary = scoreBytes("MARY JONES", 8100, 20);
  const Case cases[] = {
      {{"--new-season"}, scoreBytes("JOHN SMITH", 45, 1)},
      {{"--remove=john smith"}, mary + scoreBytes("JOHN SMITH", 45, 1)},
      {{"--rename=JOHN SMITH,JOHN SMYTHE"}, scoreBytes("JOHN SMYTHE", 1200, 14) + mary + scoreBytes("JOHN SMITH", 45, 1)},
      {{"--reset=JOHN SMITH"}, scoreBytes("JOHN SMITH", 45, 1) + mary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.front());
    ToolDoor sysop;
    testing::RecordsDoor door;
    door.ctx.platform.files = &sysop.files;  // one folder
    sysop.files.put("BHScores.dat", scores);
    sysop.files.put("HofK.dat", hall);
    ASSERT_EQ(door.run([](Context& ctx) { loadPlayerRecord(ctx.playerRecords); }), 0);
    ASSERT_EQ(sysop.command(c.command), 0) << sysop.terminal.err;
    ASSERT_EQ(door.run([](Context& ctx) {
      ctx.records.playerTotal += 45;
      ctx.records.playerGames += 1;
      savePlayerRecord(ctx.playerRecords);
    }), 0);
    EXPECT_EQ(sysop.scores(), c.scoresAfter);
  }
}

}  // namespace
}  // namespace bh
