// The commands on single players and the listing, each against a small
// score file and Hall: the exact bytes of both files after, what the sysop
// is told, and the line in the session log.
#include <gtest/gtest.h>

#include <climits>

#include "maintenance/tool_fixture.h"
#include "support/case_names.h"
#include "records/hall_of_kings.h"

namespace bh {
namespace {

using testing::emptyHall;
using testing::hallBytes;
using testing::john;
using testing::mary;
using testing::scoreBytes;
using testing::ToolDoor;

// His name contains all of JOHN SMITH, so a command that matched part of a name would hit the
// wrong record. His 9,000 points and plain John's 1,200 pass 10,000 only together, which the merge
// into a King needs.
const std::string taggedJohn = scoreBytes("[XB]JOHN SMITH", 9000, 30);
const std::string bob = scoreBytes("BOB", 300, 3);
// The expected files are spelt out in this record order, so a record that moved fails the
// comparison too. The strings are initialised from top to bottom, so taggedJohn and bob must stay
// above this line.
const std::string players = john + taggedJohn + mary + bob;

// The rows fill these fields by position, so a new field belongs at the end, with a default, or
// the values in every row shift.
struct EditCase {
  const char* what;
  std::vector<std::string> args;
  int code;
  std::string scoresAfter;
  std::string hallAfter = emptyHall;
  std::string said;  // standard output, or standard error for a refusal
  std::string scoresBefore = players;
};

// The rows run under the suite name Cases/PlayerEdits, so the plain tests below can use the name
// PlayerEdits without this fixture.
class PlayerEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(PlayerEdits, ChangeTheFilesExactlyAndSaySo) {
  const EditCase& c = GetParam();
  ToolDoor d;
  d.files.put("BHScores.dat", c.scoresBefore);
  d.files.put("HofK.dat", emptyHall);
  EXPECT_EQ(d.command(c.args), c.code);
  EXPECT_EQ(d.scores(), c.scoresAfter);
  EXPECT_EQ(d.hall(), c.hallAfter);
  // A row holds one text, and the exit code picks the stream it must appear on; the other stream
  // is not compared.
  EXPECT_EQ(c.code == 0 ? d.terminal.out : d.terminal.err, c.said);
  EXPECT_TRUE(d.terminal.questions.empty()) << "standard input is no terminal: nothing is asked";
  EXPECT_FALSE(d.files.exists("BHScores.daX"));
  EXPECT_FALSE(d.files.exists("HofK.daX"));
  // A change is logged with who made it; a refusal changes and logs nothing.
  const std::string logged = c.code == 0 ? "2026-12-25 15:40:02 node - sysop sysop: " + c.said : "";
  // The time and the node "-" are those the ToolDoor constructor sets. c.said brings its own
  // newline, so this compares the whole log.
  EXPECT_EQ(d.sessionLog(), logged);
}

// The sums behind the merge rows: 9,000 + 1,200 points in 30 + 14 games are 10,200 in 44, an
// average of 231.8 cut to 231. 32,767 games + 5 stay at 32,767. 2,147,483,600 + 100 would pass
// INT32_MAX, so the total stops at 2,147,483,647; over 2 games that is 1,073,741,823, whose text
// is cut to ten characters and so ends in a comma. The merged player keeps INTO's place in the
// file.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerEdits,
    ::testing::Values(
        EditCase{"remove", {"--remove=mary jones"}, 0, john + taggedJohn + bob, emptyHall,
                 "removed MARY JONES (300 points, 2 games)\n"},
        // A name is matched as the door matches it: any case, control characters dropped.
        EditCase{"remove matched as the door matches", {"--remove=John\x07 Smith"}, 0, taggedJohn + mary + bob,
                 emptyHall, "removed JOHN SMITH (1,200 points, 14 games)\n"},
        EditCase{"remove the last", {"--remove=BOB"}, 0, john + taggedJohn + mary, emptyHall,
                 "removed BOB (300 points, 3 games)\n"},
        EditCase{"remove nobody", {"--remove=Nobody"}, 1, players, emptyHall,
                 "brambleholt: no player NOBODY in BHScores.dat\n"},
        EditCase{"rename", {"--rename=bob,Robert Roe"}, 0, john + taggedJohn + mary + scoreBytes("ROBERT ROE", 300, 3),
                 emptyHall, "renamed BOB (300 points, 3 games) to ROBERT ROE\n"},
        EditCase{"rename onto a player", {"--rename=bob,mary jones"}, 1, players, emptyHall,
                 "brambleholt: MARY JONES is a player already; --merge=BOB,MARY JONES joins the two\n"},
        EditCase{"rename cuts to the 35 characters kept",
                 {"--rename=BOB," + std::string(40, 'z')},
                 0,
                 john + taggedJohn + mary + scoreBytes(std::string(35, 'Z'), 300, 3),
                 emptyHall,
                 "renamed BOB (300 points, 3 games) to " + std::string(35, 'Z') + "\n"},
        EditCase{"reset", {"--reset=[xb]john smith"}, 0, john + scoreBytes("[XB]JOHN SMITH", 0, 0) + mary + bob,
                 emptyHall, "reset [XB]JOHN SMITH (9,000 points, 30 games) to 0 points, 0 games\n"},
        EditCase{"merge", {"--merge=Mary Jones,Bob"}, 0, john + taggedJohn + scoreBytes("BOB", 600, 5), emptyHall,
                 "merged MARY JONES (300 points, 2 games) into BOB (300 points, 3 games): BOB (600 points, 5 games)\n"},
        // 10,200 points in 44 games: a King, as the end of a game crowns him.
        EditCase{"merge reaching King", {"--merge=[XB]JOHN SMITH,john smith"}, 0,
                 scoreBytes("JOHN SMITH", 0, 0) + mary + bob, hallBytes("JOHN SMITH", "231"),
                 "merged [XB]JOHN SMITH (9,000 points, 30 games) into JOHN SMITH (1,200 points, 14 games): "
                 "JOHN SMITH reached King: into the Hall of Kings with an average of 231, and starts again at "
                 "0 points, 0 games\n"},
        EditCase{"merge saturates the games", {"--merge=a,b"}, 0, scoreBytes("B", 150, INT16_MAX), emptyHall,
                 "merged A (50 points, 5 games) into B (100 points, 32,767 games): B (150 points, 32,767 games)\n",
                 scoreBytes("A", 50, 5) + scoreBytes("B", 100, INT16_MAX)},
        // The total stops at its limit: the Hall's average is of the largest total.
        EditCase{"merge saturates the total", {"--merge=a,b"}, 0, scoreBytes("B", 0, 0),
                 hallBytes("B", "1,073,741,"),
                 "merged A (2,147,483,600 points, 1 game) into B (100 points, 1 game): B reached King: into the "
                 "Hall of Kings with an average of 1,073,741,, and starts again at 0 points, 0 games\n",
                 scoreBytes("A", INT32_MAX - 47, 1) + scoreBytes("B", 100, 1)},
        EditCase{"merge into himself", {"--merge=bob,BOB"}, 1, players, emptyHall,
                 "brambleholt: BOB and BOB are one player\n"},
        // Names in CP437's letters, upper-cased as CP437 has them, found in any case.
        EditCase{"rename to accented letters", {"--rename=bob,Jöhn Çelik"}, 0,
                 john + taggedJohn + mary + scoreBytes("J\x99HN \x80" "ELIK", 300, 3), emptyHall,
                 "renamed BOB (300 points, 3 games) to JÖHN ÇELIK\n"},
        EditCase{"accented letters in any case", {"--remove=JÖHN"}, 0, mary, emptyHall,
                 "removed JöHN (10 points, 1 game)\n", scoreBytes("J\x94HN", 10, 1) + mary},
        // A one-word name as a drop file's caller is stored: with the space of his empty last name.
        EditCase{"a one-word name", {"--reset=bob"}, 0, john + scoreBytes("BOB ", 0, 0), emptyHall,
                 "reset BOB (300 points, 3 games) to 0 points, 0 games\n", john + scoreBytes("BOB ", 300, 3)}),
    [](const auto& info) { return testing::caseName(info.param.what); });

// A rename to the name the record holds already (written in another case)
// changes nothing, says so, and logs nothing.
TEST(PlayerEdits, ARenameToTheSameNameChangesNothing) {
  // The table above cannot hold this case: its test expects a log line whenever the exit code is
  // 0, and here the log stays empty.
  ToolDoor d;
  d.files.put("BHScores.dat", players);
  d.files.put("HofK.dat", emptyHall);
  // The new name is upper-cased to BOB before it is compared. Finding the player himself under it
  // must not count as a name already taken, which would exit with 1.
  EXPECT_EQ(d.command({"--rename=BOB,bob"}), 0);
  EXPECT_EQ(d.scores(), players);
  EXPECT_EQ(d.terminal.out, "BOB (300 points, 3 games) has that name already; nothing changed\n");
  EXPECT_EQ(d.sessionLog(), "");
}

// A full Hall loses its first record and gains the new King at its end, so the file keeps its
// size.
TEST(PlayerEdits, AKingEntersAFullHallAsTheGameEntersHim) {
  ToolDoor d;
  std::string hall;
  // The number in each name makes the records differ, so the comparison shows which one went and
  // that the rest kept their order.
  for (int i = 1; i <= hallSize; ++i) hall += hallBytes("KING " + std::to_string(i), "100");
  d.files.put("HofK.dat", hall);
  // The sum is exactly 10,000, the lowest that makes a King, and over 10 + 10 games it gives the
  // average of 500.
  d.files.put("BHScores.dat", scoreBytes("A", 5000, 10) + scoreBytes("B", 5000, 10));
  EXPECT_EQ(d.command({"--merge=A,B"}), 0);
  EXPECT_EQ(d.hall(), hall.substr(hallRecordSize) + hallBytes("B", "500"));
  EXPECT_EQ(d.scores(), scoreBytes("B", 0, 0));
}

// asked and code are separate because a change can go ahead without a question: with --yes, or
// with no terminal to ask on.
struct AskCase {
  const char* what;
  bool terminal;
  std::vector<std::string> answers;
  bool yes;
  bool asked;
  int code;
};

class PlayerEditQuestion : public ::testing::TestWithParam<AskCase> {};

// The rows take y, and Y with a blank after it, as consent; n, the word yes spelt out and the end
// of input leave the score file as it was, with exit code 1.
TEST_P(PlayerEditQuestion, OnATerminalAChangeWaitsForY) {
  const AskCase& c = GetParam();
  ToolDoor d;
  d.files.put("BHScores.dat", players);
  d.files.put("HofK.dat", emptyHall);
  d.terminal.terminal = c.terminal;
  d.terminal.answers.assign(c.answers.begin(), c.answers.end());
  std::vector<std::string> args{"--reset=bob"};
  if (c.yes) args.push_back("--yes");
  EXPECT_EQ(d.command(args), c.code);
  const std::vector<std::string> question{"Reset BOB (300 points, 3 games) to 0 points, 0 games? (y/N) "};
  // The whole list is compared, so an answer that is not a yes must not bring a second question.
  EXPECT_EQ(d.terminal.questions, c.asked ? question : std::vector<std::string>{});
  const bool done = c.code == 0;
  EXPECT_EQ(d.scores(), done ? john + taggedJohn + mary + scoreBytes("BOB", 0, 0) : players);
  if (!done) {
    EXPECT_EQ(d.terminal.out, "Nothing changed.\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerEditQuestion,
                         ::testing::Values(AskCase{"y", true, {"y"}, false, true, 0},
                                           AskCase{"Y and a blank", true, {"Y "}, false, true, 0},
                                           AskCase{"n", true, {"n"}, false, true, 1},
                                           AskCase{"yes spelt out", true, {"yes"}, false, true, 1},
                                           AskCase{"end of input", true, {}, false, true, 1},
                                           AskCase{"yes option", true, {}, true, false, 0},
                                           AskCase{"no terminal", false, {}, false, false, 0}),
                         [](const auto& info) { return testing::caseName(info.param.what); });

// Totals run from highest to lowest, whatever the order in the file: the tagged John is second
// there and first here. Mary and Bob tie at 300 points, and Mary, who is earlier in the file,
// stands first.
TEST(PlayerList, EveryPlayerInTheTopFifteensOrder) {
  ToolDoor d;
  // The escape byte in the stored name must not reach the terminal: it is dropped, and [2J is left
  // as plain text. The -5 checks that a total below zero is still listed, after the others.
  d.files.put("BHScores.dat", players + scoreBytes("EVE\x1B[2J", -5, 1));
  EXPECT_EQ(d.command({"--players"}), 0);
  EXPECT_EQ(d.terminal.out,
            "        #  Player                                      Total   Games  Rank\n"
            "        1  [XB]JOHN SMITH                              9,000      30  Queen\n"
            "        2  JOHN SMITH                                  1,200      14  Page\n"
            "        3  MARY JONES                                    300       2  Jester\n"
            "        4  BOB                                           300       3  Jester\n"
            "        5  EVE[2J                                         -5       1  Jester\n"
            "5 players\n");
  EXPECT_EQ(d.sessionLog(), "") << "a listing changes nothing";
}

// The number printed is the player's place in the full listing, so Bob alone is still 4. John
// finds nobody although two names contain it, because the whole name has to match.
TEST(PlayerList, OnePlayerWithHisPlace) {
  struct Case {
    const char* name;
    int code;
    std::string said;
  };
  const Case cases[] = {
      {"bob", 0,
       "        #  Player                                      Total   Games  Rank\n"
       "        4  BOB                                           300       3  Jester\n"},
      {"[xb]John Smith", 0,
       "        #  Player                                      Total   Games  Rank\n"
       "        1  [XB]JOHN SMITH                              9,000      30  Queen\n"},
      {"John", 1, "brambleholt: no player JOHN in BHScores.dat\n"},
  };
  for (const Case& c : cases) {
    ToolDoor d;
    d.files.put("BHScores.dat", players);
    EXPECT_EQ(d.command({std::string("--players=") + c.name}), c.code) << c.name;
    EXPECT_EQ(c.code == 0 ? d.terminal.out : d.terminal.err, c.said) << c.name;
  }
}

// No file is put in the folder. The message comes without the "brambleholt:" that starts the
// commands' own refusals.
TEST(PlayerList, AMissingScoreFileIsTheDoorsMessageAndCodeOne) {
  ToolDoor d;
  EXPECT_EQ(d.command({"--players"}), 1);
  EXPECT_EQ(d.terminal.err, "BHScores.Dat does not exist!  Exiting at Errorlevel 1!\n");
}

}  // namespace
}  // namespace bh
