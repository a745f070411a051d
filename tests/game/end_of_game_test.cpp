// The end of a game: what each ending scores, the King's reset and Hall of
// Kings, the circling face cards, and the answers to the two questions.
#include "game/end_of_game.h"

#include <gtest/gtest.h>

#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "game/board_screen.h"
#include "game/chat_cover.h"
#include "game/screen_pages.h"
#include "records/hall_of_kings.h"
#include "records/score_file.h"
#include "support/test_door.h"

namespace bh {
namespace {

// A named player with a record on file and the main screen drawn, from which each test sets up its
// own ending.
struct EndOfGameTest : ::testing::Test {
  TestDoor d;
  GameState& game = d.ctx.game;
  RecordsState& records = d.ctx.records;
  // The screen as it stood when "Play Again? (Y/n)" was asked.
  std::optional<TextConsole> atPlayAgain;

  EndOfGameTest() {
    d.ctx.door.userFirstName = "ADA";
    d.ctx.door.userLastName = "THORNE";
    // The order matters: the name is set, the score files are prepared, and only then is the
    // record loaded from them.
    prepareScoreFiles(d.ctx.playerRecords);
    loadPlayerRecord(d.ctx.playerRecords);
    drawMainScreen(d.ctx.table);
  }

  // Columns count from 1 as on the screen, while positions in the row's text count from 0.
  bool showing(int column, int row, std::string_view text) const {
    return d.console.rowText(row).substr(column - 1, text.size()) == text;
  }

  // Answers "Play Again?" with keys once it is asked, keeping the screen of that moment.
  void answerPlayAgainWith(std::string keys) {
    // The keys are captured by value because the handler runs long after this method has returned.
    // Once atPlayAgain is set the keys are not pushed again; if the question never comes, it stays
    // empty and the test can tell.
    d.keyboard.onEmpty([this, keys] {
      if (!atPlayAgain && showing(30, 22, "Play Again? (Y/n)")) {
        atPlayAgain = d.console;
        d.keyboard.push(keys);
      }
    });
  }

  void setTotals(std::int32_t total, std::int16_t games) {
    records.playerTotal = total;
    records.playerGames = games;
    // Saved as well, so that memory and file start the game with the same figures.
    savePlayerRecord(d.ctx.playerRecords);
  }

  // The figures the score file holds for the player.
  std::pair<std::int32_t, std::int16_t> storedTotals() {
    // Marks both figures with -1 so that a load which changes nothing cannot pass for a good one.
    // This overwrites the records in memory, so check those before calling it.
    records.playerTotal = -1;
    records.playerGames = -1;
    loadPlayerRecord(d.ctx.playerRecords);
    return {records.playerTotal, records.playerGames};
  }

  bool inHall() {
    // The table is emptied first, so a name found in it can only have come from the file.
    clearHallTable(d.ctx.records);
    loadHallTable(d.ctx.dataFiles, d.ctx.records);
    for (const HallEntry& e : records.hallTable) {
      if (e.name.str().find("THORNE") != std::string::npos) return true;
    }
    return false;
  }
};

// One ending with the total before and after it. For a blocked game currentCard is one past the
// cards that count: 31 stands for 30 cards.
struct ScoreCase {
  const char* what;
  bool won;
  int currentCard;
  std::int32_t before;
  std::int32_t after;  // the total once scored, before any King's reset
  std::int16_t games = 7;  // before the game
};
// Lets the test framework print a case by its name.
std::ostream& operator<<(std::ostream& o, const ScoreCase& c) { return o << c.what; }

class ScoringTest : public EndOfGameTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoringTest, ScoresCountsSavesAndCrownsAtTenThousand) {
  const ScoreCase& c = GetParam();
  setTotals(c.before, c.games);
  game.gameWon = c.won;
  // Exactly one of the two endings holds in each case.
  game.gameBlocked = !c.won;
  game.currentCard = static_cast<std::int16_t>(c.currentCard);
  // Has to be set up before gameOver, which itself asks the question and returns only after the
  // answer.
  answerPlayAgainWith("Y");
  gameOver(d.ctx.table);
  ASSERT_TRUE(atPlayAgain.has_value());
  // The checks of the text use the screen kept at the question, because the answer Y empties the
  // board for the next game.
  const TextConsole& asked = *atPlayAgain;
  bool king = c.after >= kingThreshold;
  if (!c.won) {
    EXPECT_EQ(asked.rowText(9).substr(0, 16), "   Game Over!   ");
  }
  if (c.won) {
    EXPECT_EQ(asked.rowText(11).substr(29, 19), " You Are A Winner! ");
  }
  EXPECT_EQ(asked.rowText(12).substr(29, 19) == "Your Name Is Now In", king);
  EXPECT_EQ(asked.rowText(14).substr(30, 17) == "THE HALL OF KINGS", king);
  // A game adds one to the count, 7 becoming 8, but a count at INT16_MAX stays there. A King
  // starts again with both figures at zero.
  std::pair<std::int32_t, std::int16_t> expected{c.after, c.games == INT16_MAX ? INT16_MAX : c.games + 1};
  if (king) expected = {0, 0};
  // Compared before storedTotals below, which replaces these figures with those of the file.
  EXPECT_EQ(std::make_pair(records.playerTotal, records.playerGames), expected);
  EXPECT_EQ(inHall(), king);
  EXPECT_FALSE(game.reachedKing);
  EXPECT_EQ(storedTotals(), expected);
  // Taken from the total before the King's reset: 9600 to 10100 logs 500 although the record then
  // says 0. Where the total stops at its limit, only what was really added counts: 2147483647 -
  // 2147483600 = 47.
  EXPECT_EQ(d.ctx.sessionLog.points, c.after - c.before) << "the run's points for the session log";
}

// A blocked game scores a point a card once more than 15 count: 17 - 1 = 16 gives 116 from 100,
// but 16 - 1 = 15 leaves 100. A win gives 500 and nothing for its cards. The texts become test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Endings, ScoringTest,
    ::testing::Values(ScoreCase{"win_adds_500_alone", true, 53, 1200, 1700},
                      ScoreCase{"blocked_after_30_cards", false, 31, 100, 130},
                      ScoreCase{"blocked_after_16_cards", false, 17, 100, 116},
                      ScoreCase{"blocked_after_15_cards_counts_but_scores_nothing", false, 16, 100, 100},
                      ScoreCase{"blocked_at_the_first_card", false, 1, 100, 100},
                      ScoreCase{"reaching_9999_is_no_king", false, 31, 9969, 9999},
                      ScoreCase{"reaching_10000_is_king", false, 31, 9970, 10000},
                      ScoreCase{"win_from_9600_is_king", true, 53, 9600, 10100},
                      // Edited or damaged files: the figures stop at their fields' limits.
                      ScoreCase{"a_total_near_the_limit_stops_there_and_is_king", true, 53, 2147483600, INT32_MAX},
                      ScoreCase{"a_games_count_at_the_limit_stays_there", false, 31, 100, 130, INT16_MAX}),
    [](const auto& info) { return std::string(info.param.what); });

// Where the twelve face cards circle: the top left of each face.
struct Spot {
  int column, row;
  std::uint8_t letter;
  std::uint8_t attr;
};
// In the order of the steps, clockwise from the top left: columns are 10 apart and rows 5. 0x74 is
// red on light grey and 0x70 black on light grey.
const std::vector<Spot> ring = {
    {21, 1, 'K', 0x74},  {31, 1, 'Q', 0x74},  {41, 1, 'Q', 0x70},  {51, 1, 'K', 0x70},
    {51, 6, 'J', 0x70},  {51, 11, 'J', 0x74}, {51, 16, 'K', 0x74}, {41, 16, 'Q', 0x74},
    {31, 16, 'Q', 0x70}, {21, 16, 'K', 0x70}, {21, 11, 'J', 0x70}, {21, 6, 'J', 0x74},
};

// shown[i]: step i + 1 shows its card; otherwise its slot is empty again.
void expectRing(const TextConsole& console, std::string_view shown) {
  // One character of shown is read for each spot, so it must be twelve long.
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Spot& s = ring[i];
    if (shown[i] == 'x') {
      // A face has its letter at the top left and again 5 columns right and 3 rows down; the blank
      // between them must have the card's background too.
      EXPECT_EQ(console.cell(s.column, s.row), (Cell{s.letter, s.attr})) << "step " << i + 1;
      EXPECT_EQ(console.cell(s.column + 5, s.row + 3), (Cell{s.letter, s.attr})) << "step " << i + 1;
      EXPECT_EQ(console.cell(s.column + 3, s.row + 1), (Cell{' ', s.attr})) << "step " << i + 1;
    } else {
      // A card covers part of the top line of its slot's box, so an emptied slot must show that
      // line again, with black inside.
      EXPECT_EQ(console.cell(s.column, s.row), (Cell{0xC4, 0x09})) << "step " << i + 1;
      EXPECT_EQ(console.cell(s.column + 3, s.row + 2).ch, ' ') << "step " << i + 1;
      EXPECT_EQ(console.cell(s.column + 3, s.row + 2).attr & 0x70, 0) << "step " << i + 1;
    }
  }
}

TEST_F(EndOfGameTest, AnimationRunsFourTurnsLocallyAtAQuarterSecondAStep) {
  d.ctx.door.localMode = true;
  winAnimation(d.ctx.table);
  // Four turns of twelve steps are 48 waits, and 48 times 250 ms are 12000 ms.
  EXPECT_EQ(d.clock.delays, 48);
  EXPECT_EQ(d.clock.delayed, 12000);
  expectRing(d.console, "xxxxxxxxxxxx");
}

TEST_F(EndOfGameTest, AnimationDoesNotWaitForACaller) {
  winAnimation(d.ctx.table);
  EXPECT_EQ(d.clock.delays, 0);
  expectRing(d.console, "xxxxxxxxxxxx");
}

TEST_F(EndOfGameTest, KeyDuringTheAnimationStopsItAndAnswersPlayAgain) {
  d.ctx.door.localMode = true;
  int polls = 0;
  std::optional<TextConsole> stopped;
  // Each step looks for a key once, so the fifth empty look falls in step five. The screen is
  // copied before the key is pushed, as the new game will wipe the ring.
  d.keyboard.onEmpty([&] {
    if (++polls == 5) {
      stopped = d.console;
      d.keyboard.push("y");
    }
  });
  game.gameWon = true;
  game.currentCard = 53;
  gameOver(d.ctx.table);
  EXPECT_EQ(d.clock.delays, 5) << "stopped after the fifth step";
  ASSERT_TRUE(stopped.has_value());
  expectRing(*stopped, "xxxxx.......");
  // One byte serves both purposes: the animation notices the key without using it up, and the
  // question then reads it as its answer.
  EXPECT_EQ(d.keyboard.bytesRead(), 1);
  EXPECT_FALSE(game.gameWon);
  EXPECT_FALSE(game.quitRequested);
}

struct AnswerCase {
  const char* what;
  std::string keys;
  bool quits;
};
std::ostream& operator<<(std::ostream& o, const AnswerCase& c) { return o << c.what; }

class PlayAgainTest : public EndOfGameTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PlayAgainTest, AnswersLeadToTheNextGameOrOut) {
  const AnswerCase& c = GetParam();
  // Set so that a new game can be seen to clear it.
  game.gameBlocked = true;
  d.console.putCell(23, 3, Cell{'K', 0x70});  // a card left on the board
  std::optional<TextConsole> atPressAnyKey;
  d.keyboard.push(c.keys);
  // Fires only once the given keys are used up. After a quit that is the wait for any key; when
  // play goes on nothing waits, and atPressAnyKey stays empty.
  d.keyboard.onEmpty([&] {
    if (atPressAnyKey) return;
    atPressAnyKey = d.console;
    d.keyboard.push("z");
  });
  playAgainPrompt(d.ctx.table);
  // Ignored keys are read too: of "q5 Y" the first three are dropped and Y answers.
  EXPECT_EQ(d.keyboard.pending(), 0u);
  EXPECT_EQ(game.quitRequested, c.quits);
  if (c.quits) {
    ASSERT_TRUE(atPressAnyKey.has_value());
    EXPECT_EQ(atPressAnyKey->rowText(22).substr(27, 21), "    Press Any Key    ");
    EXPECT_EQ(atPressAnyKey->cell(32, 22).attr, 0x0E);
    EXPECT_EQ(std::make_pair(atPressAnyKey->cursorColumn(), atPressAnyKey->cursorRow()), std::make_pair(45, 22));
    EXPECT_EQ(d.console.rowText(22), std::string(80, ' ')) << "the screen is cleared after the key";
    EXPECT_EQ(d.ctx.keys.helpPage, 0);
  } else {
    EXPECT_FALSE(atPressAnyKey.has_value()) << "nothing waited for another key";
    EXPECT_FALSE(game.gameBlocked);
    EXPECT_FALSE(game.gameWon);
    EXPECT_EQ(d.console.cell(23, 3).ch, ' ') << "the board is emptied";
    // The top left corner of the first box: the empty board has been drawn again, not just wiped.
    EXPECT_EQ(d.console.cell(20, 1).ch, 0xDA);
    EXPECT_EQ(d.console.rowText(22).substr(29, 19), std::string(19, ' '));
  }
}

// N leads to a second question, where Y or ENTER quits and another N goes back to play.
INSTANTIATE_TEST_SUITE_P(Answers, PlayAgainTest,
                         ::testing::Values(AnswerCase{"enter_plays_again", "\r", false},
                                           AnswerCase{"y_plays_again", "y", false},
                                           AnswerCase{"other_keys_are_ignored", "q5 Y", false},
                                           AnswerCase{"n_then_y_quits", "NY", true},
                                           AnswerCase{"n_then_enter_quits", "n\r", true},
                                           AnswerCase{"n_then_n_plays_again", "Nn", false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(EndOfGameTest, NoPlayAgainQuestionOnceAQuitOrRedealIsUnderWay) {
  // One flag at a time, so either alone must keep the question away.
  for (bool quit : {true, false}) {
    game.quitRequested = quit;
    game.restartRequested = !quit;
    playAgainPrompt(d.ctx.table);
    EXPECT_FALSE(showing(30, 22, "Play Again?"));
    // The keyboard was not even looked at.
    EXPECT_EQ(d.keyboard.emptyPolls(), 0);
  }
}

TEST_F(EndOfGameTest, DecliningToQuitLetsThePhaseGoOn) {
  // Fills the row so that the extent of the wiping shows: columns 1 to 20 must keep their x.
  for (int column = 1; column <= 80; ++column) d.console.putCell(column, 22, Cell{'x', 0x07});
  game.cardPlaced = true;
  // Fixes the colours the caller is taken to have, so the expected bytes do not depend on what was
  // drawn before.
  d.ctx.term.remoteFore = 7;
  d.ctx.term.remoteBack = 0;
  d.serial.sent.clear();
  d.keyboard.push("N");
  confirmQuit(d.ctx.table);
  EXPECT_FALSE(game.quitRequested);
  EXPECT_TRUE(game.pairAvailable);
  EXPECT_FALSE(game.cardPlaced);
  EXPECT_EQ(d.console.rowText(22), std::string(20, 'x') + std::string(60, ' '));
  // The row is cleared from column 21 and the question written at column 30; after the answer its
  // 19 characters are overwritten with 19 blanks.
  EXPECT_EQ(d.serial.sent, "\x1b[22;21f\x1b[K\x1b[22;30f\x1b[1;33mAre you sure? (Y/n)\x1b[22;30f" + std::string(19, ' '));
}

TEST_F(EndOfGameTest, ChatOverTheQuitQuestionRedrawsTheBoardBottom) {
  // The fixture does not register the pages, so it is done here before the chat covers the rows
  // that must come back.
  registerScreenPages(d.ctx.table);
  expectChatRedrawsPrompt(d, "N", [&] { confirmQuit(d.ctx.table); });
}

}  // namespace
}  // namespace bh
