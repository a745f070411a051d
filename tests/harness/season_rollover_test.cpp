// A caller who plays on while the sysop starts a new season: the door found
// his record at the start of the visit, the season's command empties the
// score file under it, and the game he then finishes counts in the new file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "harness/door_run.h"
#include "records/records_fixture.h"
#include "records/score_file.h"
#include "support/door_texts.h"

namespace bh::harness {
namespace {

constexpr const char* playAgain = "Play Again? (Y/n)";
constexpr const char* pairPrompt = "to delete";  // the board filled: pairs to take off

// Keys that visit every slot in turn and try to place the card in hand there:
// the slots the Jacks may take first, then the Queens', then the corners,
// then the rest. Once the Jacks' slots are full a Jack dealt has nowhere to
// go, and so for the Queens and the Kings: the game is soon lost.
std::string slotTour() {
  const int order[][2] = {{1, 0}, {1, 3}, {2, 0}, {2, 3}, {0, 1}, {0, 2}, {3, 1}, {3, 2},
                          {0, 0}, {0, 3}, {3, 0}, {3, 3}, {1, 1}, {1, 2}, {2, 1}, {2, 2}};
  std::string keys;
  for (const auto& [row, column] : order) {
    keys += "777";  // to the top left slot (the cursor stops at the edges)
    keys += std::string(static_cast<std::size_t>(column), '6') + std::string(static_cast<std::size_t>(row), '2') + "5";
  }
  return keys;
}

// One visit: true when a game ended (its "Play Again?" is up), false when
// the board filled and asks for pairs, which these keys do not take off.
bool playOneGame(DoorRun& run) {
  const std::string tour = slotTour();
  for (int tours = 0; tours < 20; ++tours) {
    run.type(tour);
    run.waitFor([&] { return run.caller().contains(playAgain) || run.caller().contains(pairPrompt); }, 3000);
    if (run.caller().contains(playAgain)) return true;
    if (run.caller().contains(pairPrompt)) return false;
  }
  return false;
}

TEST(SeasonRollover, AGameFinishedAfterANewSeasonBeganCountsInTheNewFile) {
  const std::string before = testing::scoreBytes("JOHN SMITH", 1200, 14) + testing::scoreBytes("MARY JONES", 300, 2);
  bool played = false;
  // A deal that fills the board before a face card is stuck is played again
  // on a new visit; a few visits make that all but certain not to happen.
  for (int visit = 0; visit < 6 && !played; ++visit) {
    DoorRun run({.args = {"1"},
                 .link = CallerLink::socketPair,
                 .files = {{"BH.1", "BBSTYPE DOOR32\r\n"},
                           {"DOOR32.SYS",
                            "2\r\n0\r\n38400\r\nTest BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n1\r\n"},
                           {"BHScores.dat", before}}});
    ASSERT_TRUE(run.waitForCaller(titlePrompt)) << run.caller().dump(1, 24);
    run.type("\r");
    ASSERT_TRUE(run.waitForCaller(boardLegend)) << run.caller().dump(1, 24);
    const std::string season = "cd '" + run.folder() + "' && '" + BH_DOOR_BINARY +
                               "' --new-season --yes </dev/null >/dev/null 2>&1";
    ASSERT_EQ(std::system(season.c_str()), 0);
    ASSERT_EQ(run.readFile("BHScores.dat"), "") << "the season's command empties the file";
    played = playOneGame(run);
    run.hangUp();
    EXPECT_EQ(run.waitExit(), 0);
    if (!played) continue;
    const std::string after = run.readFile("BHScores.dat").value_or("");
    ASSERT_EQ(after.size(), scoreRecordSize) << "one record: his, made again";
    const ScoreRecord r = decodeScoreRecord(reinterpret_cast<const std::uint8_t*>(after.data()));
    EXPECT_EQ(r.playerName, "JOHN SMITH");
    EXPECT_EQ(r.gamesPlayed, 1);
    EXPECT_GE(r.totalPoints, 0);
    EXPECT_LE(r.totalPoints, 500);
  }
  EXPECT_TRUE(played) << "no visit ended its game";
}

}  // namespace
}  // namespace bh::harness
