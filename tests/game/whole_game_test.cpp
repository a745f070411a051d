// One run of the program from the command line to the exit code, on the test
// doubles with the shipped control file and picture: a local logon, the
// title, a game dealt from a stacked deck that is played to a block and
// scored, a second game that is quit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/keypad_path.h"
#include "game/program_entry.h"
#include "game/stacked_deck.h"
#include "support/shipped_file.h"
#include "support/test_door.h"

namespace bh {
namespace {

// Each stage's check looks at the screen while the program waits for the
// stage's keys; then the keys are typed.
struct Stage {
  std::function<void()> check;
  std::string keys;
};

struct WholeGame : ::testing::Test {
  TestDoor d;
  Context& ctx = d.ctx;
  std::vector<Stage> stages;
  std::size_t next = 0;

  WholeGame() {
    d.files.put("doorio.ctl", shippedFile("doorio.ctl"));
    d.files.put("BHOLT.ANS", shippedFile("BHOLT.ANS"));
    ctx.args = {"/L"};
    d.keyboard.onEmpty([this] {
      if (next == stages.size()) throw ScriptEnded{};
      Stage& s = stages[next++];
      if (s.check) s.check();
      d.keyboard.push(s.keys);
    });
  }
  std::string row(int r) const {
    std::string s = d.console.rowText(r);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // A message row's field, columns 1 to 19.
  std::string message(int r) const {
    std::string s = d.console.rowText(r).substr(0, 19);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  std::string at(int column, int row, std::size_t n) const { return d.console.rowText(row).substr(column - 1, n); }
  bool screenShows(std::string_view text) const {
    for (int r = 1; r <= 24; ++r) {
      if (d.console.rowText(r).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

constexpr int kingH = 13, kingD = 26, kingC = 39, kingS = 52;
constexpr int queenH = 12, queenD = 25, queenC = 38, queenS = 51;
constexpr int jackH = 11, jackD = 24, jackC = 37, jackS = 50;
constexpr int fourH = 4, sixH = 6, nineH = 9, nineD = 22, nineC = 35, nineS = 48;

TEST_F(WholeGame, DealPlacePairBlockScoreThenQuit) {
  // Slot by slot: Kings in the corners, Queens top and bottom, Jacks at the
  // sides, and 4, 6, 9, 9 inside; then two more nines.
  stackDeck(ctx.game, {kingH, queenH, queenD, kingD, jackH, fourH, sixH, jackD, jackC, nineH, nineD, jackS,
                       kingC, queenC, queenS, kingS, nineC, nineS});
  const std::string fillBoard =
      "5" "65" "65" "65"        // slots 1-4
      "1445" "65" "65" "65"     // slots 5-8
      "1445" "65" "65" "65"     // slots 9-12
      "1445" "65" "65" "65";    // slots 13-16
  stages = {
      {nullptr, "Ann Example\r"},
      {[&] { EXPECT_TRUE(screenShows("Press <ENTER> To Continue")); }, "\r"},
      // The first card in hand, a King of hearts; a King refused in slot 2.
      {[&] {
         EXPECT_EQ(at(10, 2, 2), "K\x03");
         EXPECT_EQ(at(3, 7, 14), "51 Cards Left ");
         EXPECT_EQ(at(20, 1, 9), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
       },
       "65"},
      {[&] { EXPECT_EQ(message(9), "Try Somewhere Else!"); }, "4" + fillBoard + "775"},
      // Full board: the 4 is marked, then the 6 takes both away.
      {[&] {
         EXPECT_EQ(message(9), "<5> to delete");
         EXPECT_EQ(message(10), " 1st Card = 4");
       },
       "65"},
      {[&] {
         EXPECT_EQ(message(9), "  No More Pairs");
         EXPECT_EQ(message(10), "    Any Key");
         EXPECT_EQ(ctx.game.slotValue[6], 0);
         EXPECT_EQ(ctx.game.slotValue[7], 0);
       },
       // One more key ends the phase; the nines go to slots 7 and 6 and
       // the board is full with nothing to remove.
       "4" "5" "45"},
      {[&] {
         EXPECT_EQ(message(9), "   Game Over!");
         EXPECT_EQ(message(10), "  No More Pairs");
         EXPECT_EQ(at(30, 22, 17), "Play Again? (Y/n)");
         EXPECT_EQ(ctx.records.playerTotal, 18);  // 18 cards placed
         EXPECT_EQ(ctx.records.playerGames, 1);
         EXPECT_EQ(at(68, 14, 2), "18");
       },
       "Y"},
      // A fresh deal: the board is empty and the total carries over.
      {[&] {
         EXPECT_EQ(message(9), "");
         EXPECT_EQ(at(20, 1, 9), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
         EXPECT_EQ(ctx.records.playerTotal, 18);
         EXPECT_EQ(at(3, 7, 14), "51 Cards Left ");
       },
       "Q"},
      {[&] { EXPECT_EQ(at(30, 22, 19), "Are you sure? (Y/n)"); }, "Y"},
      {[&] {
         EXPECT_EQ(at(28, 22, 21), "    Press Any Key    ");
         EXPECT_TRUE(screenShows("ANN EXAMPLE"));  // the Top 15 board
       },
       " "},
  };

  int code = runWithExitSteps(ctx.exit, [&] { runProgram(ctx); });

  EXPECT_EQ(code, 0);
  EXPECT_EQ(next, stages.size());
  EXPECT_EQ(ctx.records.playerTotal, 18);
  EXPECT_EQ(ctx.records.playerGames, 1);  // the quit game is not counted
  EXPECT_FALSE(d.files.get("BHScores.dat").empty());
  // The screen was cleared after "Press Any Key"; what is there now is the
  // closing picture.
  EXPECT_FALSE(screenShows("Press Any Key"));
  bool drawn = false;
  for (int r = 1; r <= 24; ++r) drawn = drawn || !row(r).empty();
  EXPECT_TRUE(drawn);
}

// The twelve face cards take the border; the forty others come in fours to
// the inner slots and leave in tens and pairs, until the 52nd card wins. The
// key that answers "Play Again?" is already waiting, so the win animation
// stops at once.
TEST_F(WholeGame, AllFiftyTwoCardsPlacedWinFiveHundred) {
  const std::vector<int> borderSlots = {1, 4, 13, 16, 2, 3, 14, 15, 5, 8, 9, 12};
  constexpr std::size_t fours = 10;
  stackDeck(ctx.game, winnableDeal());

  int at = 1;
  std::string keys = "Ann Example\r\r";
  for (int slot : borderSlots) keys += keypadPath(at, slot) + "5";
  const int inner[4] = {6, 7, 10, 11};
  for (std::size_t f = 0; f < fours; ++f) {
    for (int slot : inner) keys += keypadPath(at, slot) + "5";
    if (f + 1 == fours) break;  // the last card wins at once
    // Marked in slot order: 6 and 7 make a pair, so do 10 and 11 (tens go
    // one by one).
    for (int slot : inner) keys += keypadPath(at, slot) + "5";
    keys += "5";  // the key after "No More Pairs", on an empty slot
  }
  keys += "NY ";  // Play Again? no; Are you sure? yes; Press Any Key
  d.keyboard.push(keys);

  int code = -1;
  try {
    code = runWithExitSteps(ctx.exit, [&] { runProgram(ctx); });
  } catch (const ScriptEnded&) {
    FAIL() << "the program wanted more keys; " << d.keyboard.pending() << " left";
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(d.keyboard.pending(), 0u);
  EXPECT_EQ(ctx.records.playerTotal, 500);
  EXPECT_EQ(ctx.records.playerGames, 1);
  EXPECT_LT(d.clock.delayed, 1000);  // far from four turns of 250 ms steps
}

}  // namespace
}  // namespace bh
