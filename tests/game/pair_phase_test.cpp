#include "game/pair_phase.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/board_screen.h"
#include "game/game_fixture.h"
#include "records/score_file.h"

namespace bh {
namespace {

using PairPhase = GameFixture;

// A full board whose only removable cards are the ones a case puts in.
// Corners hold Kings, the middles Queens and Jacks, the inner slots the
// case's cards.
constexpr std::array<int, 17> faceBoard{0,    king, queen, queen, king, jack, 0,     0,    jack,
                                        jack, 0,    0,     jack,  king, queen, queen, king};

TEST_F(PairPhase, MarkingRemovesTensAndPairsAddingToTen) {
  struct Case {
    const char* name;
    std::array<int, 4> inner;  // slots 6, 7, 10, 11
    std::vector<int> marks;    // slots marked, in order
    std::array<int, 4> left;   // what the inner slots hold afterwards
    const char* row10;  // null: not looked at
  };
  const Case cases[] = {
      {"4 then 6", {4, 6, 9, 9}, {6, 7}, {0, 0, 9, 9}, ""},
      {"6 then 4", {4, 6, 9, 9}, {7, 6}, {0, 0, 9, 9}, ""},
      {"two fives", {5, 9, 5, 9}, {6, 10}, {0, 9, 0, 9}, ""},
      {"ace and nine", {1, 8, 9, 8}, {10, 6}, {0, 8, 0, 8}, ""},
      {"3 then 5 fails", {3, 5, 9, 9}, {6, 7}, {3, 5, 9, 9}, ""},
      {"first card shown", {7, 2, 9, 9}, {6}, {7, 2, 9, 9}, " 1st Card = 7"},
      {"7 twice cancels", {7, 3, 9, 9}, {6, 6}, {7, 3, 9, 9}, ""},
      {"cancelled 7 then 3 is a new first card", {7, 3, 9, 9}, {6, 6, 7}, {7, 3, 9, 9}, " 1st Card = 3"},
      {"a ten alone", {10, 9, 9, 9}, {6}, {0, 9, 9, 9}, ""},
      {"5 then 10 fails", {5, 10, 9, 9}, {6, 7}, {5, 10, 9, 9}, ""},
      {"then the 10 alone", {5, 10, 9, 9}, {6, 7, 7}, {5, 0, 9, 9}, ""},
      {"a face card forgets the first card", {3, 7, 9, 9}, {6, 1, 7}, {3, 7, 9, 9}, nullptr},
      {"face card message", {3, 7, 9, 9}, {1}, {3, 7, 9, 9}, "  Can't Do That!"},
      {"3, 5, then 7 pairs with the 3", {3, 5, 7, 9}, {6, 7, 6, 10}, {0, 5, 0, 9}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int slot = 1; slot <= 16; ++slot) fill({{slot, faceBoard[slot]}});
    const int inner[4] = {6, 7, 10, 11};
    for (int i = 0; i < 4; ++i) fill({{inner[i], c.inner[i]}});
    game.markCount = game.markSum = game.previousMarkSlot = game.firstMarkSlot = 0;
    clearMessageRows(ctx.table);
    for (int slot : c.marks) {
      cursorOn(slot);
      markCardAtCursor(ctx.table);
    }
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(game.slotValue[inner[i]], c.left[i]) << "slot " << inner[i];
      EXPECT_EQ(game.slotFilled[inner[i]], c.left[i] != 0) << "slot " << inner[i];
    }
    for (int slot : {1, 2, 5, 16}) EXPECT_EQ(game.slotValue[slot], faceBoard[slot]) << "slot " << slot;
    if (c.row10) {
      EXPECT_EQ(message(10), c.row10);
    }
  }
}

// An empty slot marked first adds nothing; a ten marked next goes alone and
// no card of an earlier attempt goes with it.
TEST_F(PairPhase, EmptySlotThenTenRemovesOnlyTheTen) {
  for (int slot = 1; slot <= 16; ++slot) fill({{slot, faceBoard[slot]}});
  fill({{6, 3}, {7, 5}, {10, 0}, {11, 10}});
  drawBoardBoxes(ctx.table);
  for (int slot : {6, 7, 10, 11}) {
    cursorOn(slot);
    markCardAtCursor(ctx.table);
  }
  EXPECT_EQ(game.slotValue[6], 3);
  EXPECT_EQ(game.slotValue[7], 5);
  EXPECT_EQ(game.slotValue[11], 0);
  EXPECT_FALSE(game.slotFilled[11]);
  EXPECT_EQ(game.markCount, 0);
}

TEST_F(PairPhase, RemovedCardLeavesAnEmptyBox) {
  drawBoardBoxes(ctx.table);
  for (int slot = 1; slot <= 16; ++slot) fill({{slot, faceBoard[slot]}});
  fill({{6, 10}, {7, 9}, {10, 9}, {11, 9}});
  game.deck[1] = 10;
  game.currentCard = 1;
  drawCardFace(ctx.table, 34, 10);
  ASSERT_EQ(d.console.rowText(6).substr(30, 3), "10\x03");
  cursorOn(6);
  markCardAtCursor(ctx.table);
  for (int r = 7; r <= 9; ++r) EXPECT_EQ(d.console.rowText(r).substr(29, 10), "\xB3       \xB3 ") << r;
  EXPECT_EQ(d.console.rowText(6).substr(29, 10), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF ");
  EXPECT_EQ(d.console.cell(31, 7).attr, 0x09);
}

TEST_F(PairPhase, LastRemovalShowsNoMorePairsAndOneMoreKeyEnds) {
  for (int slot = 1; slot <= 16; ++slot) fill({{slot, faceBoard[slot]}});
  fill({{6, 4}, {7, 6}, {10, 9}, {11, 9}});
  cursorOn(6);
  // Mark the 4, step right, mark the 6: then one key more.
  EXPECT_FALSE(run(pairPhase, "565"));
  EXPECT_EQ(message(9), "  No More Pairs");
  EXPECT_EQ(message(10), "    Any Key");
  EXPECT_FALSE(game.gameBlocked);

  EXPECT_TRUE(run(pairPhase, "2"));
  EXPECT_EQ(message(9), "");
  EXPECT_EQ(message(10), "");
  EXPECT_EQ(cursorSlot(), 11);  // the last key was still carried out
  EXPECT_EQ(game.slotValue[6], 0);
  EXPECT_EQ(game.slotValue[7], 0);
}

TEST_F(PairPhase, PromptsAndClearsCantDoThat) {
  for (int slot = 1; slot <= 16; ++slot) fill({{slot, faceBoard[slot]}});
  fill({{6, 10}, {7, 9}, {10, 9}, {11, 9}});
  cursorOn(1);
  EXPECT_FALSE(run(pairPhase, "5"));
  EXPECT_EQ(message(9), "<5> to delete");
  EXPECT_EQ(message(10), "  Can't Do That!");
  EXPECT_EQ(d.console.cell(3, 10).attr, 0x0C);
  EXPECT_FALSE(run(pairPhase, "6"));
  EXPECT_EQ(message(10), "");
}

// Q asks first: N goes on marking, Y ends the phase and the program's game.
TEST_F(PairPhase, QuitQuestionGoesOnOrEnds) {
  ctx.door.userFirstName = "ANN";
  ctx.door.userLastName = "EXAMPLE";
  prepareScoreFiles(ctx.playerRecords);
  for (int slot = 1; slot <= 16; ++slot) fill({{slot, faceBoard[slot]}});
  fill({{6, 10}, {7, 10}, {10, 9}, {11, 9}});
  cursorOn(6);
  EXPECT_FALSE(run(pairPhase, "QN5"));
  EXPECT_FALSE(game.quitRequested);
  EXPECT_EQ(game.slotValue[6], 0);  // the phase went on after N

  EXPECT_TRUE(run(pairPhase, "QY "));
  EXPECT_TRUE(game.quitRequested);
  EXPECT_FALSE(game.pairAvailable);
  EXPECT_EQ(game.slotValue[7], 10);
}

}  // namespace
}  // namespace bh
