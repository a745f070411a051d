/*
 * Checks the rules for putting cards on the board and the key loop around them. A test sets the
 * game state through the fixture's helpers, then either calls a rule such as placeCard or
 * checkBoardFull directly, or feeds keys to fillPhase through run. It then reads back the state
 * and the characters and colours on the console. A true from run means the phase ended by itself,
 * a false that it still wanted a key when the script ran dry. The card in hand is stored in the
 * deck at currentCard, so a test that changes currentCard does so before calling hand.
 */
#include "game/fill_phase.h"

#include <gtest/gtest.h>

#include <vector>

#include "door/io/colour_output.h"
#include "game/board_screen.h"
#include "game/game_fixture.h"
#include "records/score_file.h"

namespace bh {
namespace {

using FillPhase = GameFixture;

enum class Outcome { placed, elsewhere, alreadyThere };

// The kind is tested before the occupancy: a refused card gets "Try
// Somewhere Else!" even where a card already lies.
TEST_F(FillPhase, PlacementBySlotKindThenOccupancy) {
  struct Case {
    int slot, value;
    bool filled;
    Outcome outcome;
  };
  // Kings belong in slots 1, 4, 13 and 16, Queens in 2, 3, 14 and 15, Jacks in 5, 8, 9 and 12.
  // Number cards may go on any slot, as the ace on 13 and the ten on 15 do, while face cards are
  // refused on the inner slots 6, 7, 10 and 11.
  const Case cases[] = {
      {1, king, false, Outcome::placed},      {1, king, true, Outcome::alreadyThere},
      {1, jack, false, Outcome::elsewhere},   {1, jack, true, Outcome::elsewhere},
      {16, queen, true, Outcome::elsewhere},  {4, 7, true, Outcome::alreadyThere},
      {13, ace, false, Outcome::placed},      {2, queen, false, Outcome::placed},
      {3, jack, false, Outcome::elsewhere},   {14, king, false, Outcome::elsewhere},
      {15, ten, false, Outcome::placed},      {5, jack, false, Outcome::placed},
      {8, queen, false, Outcome::elsewhere},  {12, king, true, Outcome::elsewhere},
      {9, jack, true, Outcome::alreadyThere}, {6, king, false, Outcome::elsewhere},
      {7, jack, false, Outcome::elsewhere},   {10, queen, true, Outcome::elsewhere},
      {11, 9, false, Outcome::placed},        {6, 5, true, Outcome::alreadyThere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "slot " << c.slot << " value " << c.value);
    clearBoard(game);
    // The cases share one game, so flags raised by one refusal have to be dropped before the next
    // case.
    game.placementRejected = game.clearRow10Pending = false;
    doorGoto(ctx.screen, 1, 9);
    // Blanks out columns 1 to 19 of row 9, the field message(9) reads. Without this a refusal from
    // the previous case would still be there when a placed card expects an empty row.
    codedWrite(ctx.screen, "                   ");
    // The card already lying there is a 4, a value no case holds in hand, so slotValue later tells
    // whether the old card survived.
    if (c.filled) fill({{c.slot, 4}});
    hand(c.value);
    cursorOn(c.slot);
    placeCard(ctx.table);
    switch (c.outcome) {
      case Outcome::placed:
        EXPECT_EQ(message(9), "");
        EXPECT_TRUE(game.slotFilled[c.slot]);
        EXPECT_EQ(game.slotValue[c.slot], c.value);
        EXPECT_FALSE(game.placementRejected);
        break;
      case Outcome::elsewhere:
        EXPECT_EQ(message(9), "Try Somewhere Else!");
        EXPECT_EQ(d.console.cell(1, 9).attr, 0x0C);
        EXPECT_TRUE(game.placementRejected);
        EXPECT_TRUE(game.clearRow10Pending);
        EXPECT_EQ(game.slotValue[c.slot], c.filled ? 4 : 0);
        break;
      case Outcome::alreadyThere:
        EXPECT_EQ(message(9), "Card Already There!");
        EXPECT_TRUE(game.placementRejected);
        // The two refusals differ here: a wrong kind of slot asks for row 10 to be cleared, an
        // occupied slot does not.
        EXPECT_FALSE(game.clearRow10Pending);
        EXPECT_EQ(game.slotValue[c.slot], 4);
        break;
    }
  }
}

// A slot counts as taken whatever card holds it.
TEST_F(FillPhase, FaceCardWithEverySlotOfItsKindTakenBlocksTheGame) {
  struct Case {
    int value;
    std::vector<int> filled;
    bool blocked;
  };
  // One free slot of the right kind is enough: a King with 1, 4 and 13 taken can still go to 16,
  // and a Jack with only 12 free is not blocked. The 7 faces a completely full board and still
  // does not block, because this check concerns face cards alone.
  const Case cases[] = {
      {queen, {2, 3, 14, 15}, true},
      {queen, {2, 3, 14}, false},
      {king, {1, 4, 13, 16}, true},
      {king, {1, 4, 13, 2, 3, 5, 6}, false},
      {jack, {5, 8, 9, 12}, true},
      {jack, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16}, false},
      {7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, false},
  };
  for (const Case& c : cases) {
    clearBoard(game);
    game.gameBlocked = false;
    for (int slot : c.filled) fill({{slot, 7}});
    hand(c.value);
    checkFaceCardBlocked(game);
    EXPECT_EQ(game.gameBlocked, c.blocked) << "value " << c.value << ", " << c.filled.size() << " filled";
  }
}

TEST_F(FillPhase, FullBoardLeadsToPairsOrLosesTheGame) {
  // 15 slots: not full.
  fillAll(king);
  // Value 0 makes fill mark the slot empty, which leaves 15 Kings. Card 20 is well short of 52, so
  // the last-card rule cannot make the board count as full.
  fill({{16, 0}});
  game.currentCard = 20;
  checkBoardFull(ctx.table);
  EXPECT_FALSE(game.boardFull);
  EXPECT_FALSE(game.gameBlocked);

  // Full with a 4 and a 6: something can go.
  fill({{16, 4}, {6, 6}});
  // 4 + 6 = 10, the one removable pair among 14 Kings.
  checkBoardFull(ctx.table);
  EXPECT_TRUE(game.boardFull);
  EXPECT_TRUE(game.pairAvailable);
  EXPECT_FALSE(game.gameBlocked);

  // Full of face cards and 9, 9, 8, 7: lost.
  fill({{6, 9}, {7, 9}, {10, 8}, {11, 7}, {16, king}});
  // Overwrites the 4 in slot 16 and the 6 in slot 6, so the earlier pair is gone. The sums left
  // are 18, 17, 16 and 15, none of them 10, and no ten lies alone.
  checkBoardFull(ctx.table);
  EXPECT_TRUE(game.boardFull);
  EXPECT_FALSE(game.pairAvailable);
  EXPECT_TRUE(game.gameBlocked);
  EXPECT_EQ(message(10), "  No More Pairs");

  // The last card: full whatever is empty.
  clearBoard(game);
  // The lost board above left this flag true.
  game.gameBlocked = false;
  game.currentCard = 52;
  checkBoardFull(ctx.table);
  EXPECT_TRUE(game.boardFull);
}

TEST_F(FillPhase, CursorStepsStayOnTheBoard) {
  struct Case {
    int from;
    char key;
    int to;
  };
  // Slots are numbered row by row, four to a row, and keys point as on a keypad. Across and down
  // are limited separately, so a diagonal at an edge slides along it: 1 from slot 1 cannot go left
  // but still goes down to 5, and 9 from slot 16 goes up to 12. Away from the edges both parts
  // count, as 3 from 11 to 16.
  const Case cases[] = {
      {1, '7', 1},  {1, '1', 5},  {1, '3', 6},   {1, '9', 2},  {1, '4', 1},  {1, '8', 1},
      {1, '6', 2},  {1, '2', 5},  {4, '6', 4},   {4, '1', 7},  {4, '9', 4},  {16, '3', 16},
      {16, '9', 12}, {16, '2', 16}, {13, '1', 13}, {13, '8', 9}, {13, '7', 9}, {6, '7', 1},
      {11, '3', 16},
  };
  for (const Case& c : cases) {
    cursorOn(c.from);
    hand(7);
    EXPECT_FALSE(run(fillPhase, std::string(1, c.key)));
    EXPECT_EQ(cursorSlot(), c.to) << "from " << c.from << " key " << c.key;
    // The saved column keeps the place the cursor came from, not the one it reached.
    EXPECT_EQ(game.savedCursorX, cursorXOf(c.from));
  }
}

TEST_F(FillPhase, EnterPlacesTheCardAndMovesToTheNext) {
  drawBoardBoxes(ctx.table);
  hand(king);
  cursorOn(6);
  // Refused on an inner slot, then placed in corner 1 with ENTER.
  EXPECT_TRUE(run(fillPhase, "57\r"));
  EXPECT_TRUE(game.cardPlaced);
  EXPECT_EQ(game.currentCard, 2);
  EXPECT_EQ(game.slotValue[1], king);
  EXPECT_EQ(message(9), "");  // the refusal went with the next key
  // The first card down also greys the legend, seen in the colour 0x07 on row 18.
  EXPECT_TRUE(game.legendDimmed);
  EXPECT_EQ(d.console.cell(2, 18).attr, 0x07);
  // Columns 20 to 29 are the top edge of slot 1's box with the King of hearts drawn into it, plus
  // the gap before the next box.
  EXPECT_EQ(d.console.rowText(1).substr(19, 10), std::string("\xDA") + "K\x03     \xBF ");
}

TEST_F(FillPhase, LastCardWinsWithSlotsEmptyAndPairsLeft) {
  // 4 and 6 would still make a pair, yet playing card 52 must win at once.
  fill({{1, 4}, {2, 6}});
  game.currentCard = 52;
  hand(9);
  cursorOn(6);
  // Puts visible text in columns 10 to 16, so the blanks expected at the end prove that the phase
  // wiped them.
  for (int r = 2; r <= 5; ++r) {
    doorGoto(ctx.screen, 10, r);
    doorWrite(ctx.screen, "XXXXXXX");
  }
  EXPECT_TRUE(run(fillPhase, "5"));
  EXPECT_TRUE(game.gameWon);
  EXPECT_TRUE(game.cardPlaced);
  EXPECT_EQ(game.currentCard, 53);
  for (int r = 2; r <= 5; ++r) EXPECT_EQ(d.console.rowText(r).substr(9, 7), "       ") << r;
}

// Before the first card is down I, S and H open their pages, even after a
// refused first try has greyed their letters.
TEST_F(FillPhase, InstructionsScoresAndHallBeforeTheFirstCard) {
  struct Case {
    char key;
    const char* shown;
    const char* answer;
    bool restart;
    int cursorAfter;  // the Hall of Kings leaves the cursor on slot 1
  };
  // The instructions take three ENTERs, one for each page, and then end the phase with a restart
  // request. The other two take one ENTER and return to the waiting phase, so run gives false.
  const Case cases[] = {
      {'I', "This game is a short", "\r\r\r", true, 6},
      {'S', "Brambleholt Top 15", "\r", false, 6},
      {'H', "Hall of Kings", "\r", false, 1},
  };
  ctx.door.userFirstName = "ANN";
  ctx.door.userLastName = "EXAMPLE";
  prepareScoreFiles(ctx.playerRecords);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    game.restartRequested = false;
    drawMainScreen(ctx.table);
    hand(king);
    cursorOn(6);
    int stage = 0;
    bool shown = false;
    // The first time the keys run out the page is up and waiting, so its text is looked for and
    // the answer pushed. A second time means the phase is back at its own prompt, and the run is
    // ended.
    d.keyboard.onEmpty([&] {
      if (stage++ > 0) throw ScriptEnded{};
      shown = screenShows(c.shown);
      d.keyboard.push(c.answer);
    });
    EXPECT_EQ(run(fillPhase, std::string("5") + c.key), c.restart);
    EXPECT_TRUE(shown);
    EXPECT_EQ(game.restartRequested, c.restart);
    EXPECT_EQ(cursorSlot(), c.cursorAfter);
    EXPECT_FALSE(game.slotFilled[6]);
    EXPECT_FALSE(screenShows(c.shown));
  }
}

TEST_F(FillPhase, InstructionsScoresAndHallDoNothingOnceACardIsDown) {
  game.currentCard = 2;
  hand(7);
  cursorOn(1);
  EXPECT_FALSE(run(fillPhase, "ISHish"));
  EXPECT_FALSE(game.restartRequested);
  // All six keys were read and dropped, not left waiting in the queue.
  EXPECT_EQ(d.keyboard.pending(), 0u);
  EXPECT_EQ(cursorSlot(), 1);
  // Nothing but the cursor bar under slot 1 was drawn.
  for (int r = 1; r <= 24; ++r) {
    if (r != 5) {
      EXPECT_EQ(row(r), "") << r;
    }
  }
  EXPECT_EQ(row(5), std::string(19, ' ') + "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
}

TEST_F(FillPhase, KeysOutsideTheSetAreIgnored) {
  hand(7);
  cursorOn(1);
  EXPECT_FALSE(run(fillPhase, "0xZ \x1b"));
  EXPECT_EQ(cursorSlot(), 1);
  EXPECT_FALSE(game.slotFilled[1]);
  // Even a refused try greys the legend, so this shows that no key here counted as a try.
  EXPECT_FALSE(game.legendDimmed);
}

// A sysop chat clears rows 20 to 24 and leaves the cursor at column 1 of
// row 20; key 3 then has the prompt draw its bottom row again.
TEST_F(FillPhase, RedrawsTheBottomRowAfterAChat) {
  registerFillPhasePage(ctx.table);
  hand(7);
  // Slot 14 has its cursor bar on row 20, one of the rows the chat wipes, so the redraw must
  // restore the bar too.
  cursorOn(14);
  int emptyPolls = 0;
  d.keyboard.onEmpty([&] {
    if (++emptyPolls > 1) throw ScriptEnded{};
    for (int r = 20; r <= 24; ++r) {
      doorGoto(ctx.screen, 1, r);
      doorClearEol(ctx.screen);
    }
    doorGoto(ctx.screen, 1, 20);
    d.keyboard.pushByte(3);
  });
  EXPECT_FALSE(run(fillPhase, ""));
  const std::string edge = "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9 ";
  EXPECT_EQ(d.console.rowText(20), "<H> Hall Of Kings  " + edge + edge + edge + edge + std::string(21, ' '));
  EXPECT_EQ(d.console.cell(2, 20).attr, 0x0A);
  EXPECT_EQ(d.console.cell(20, 20).attr, 0x19);
  EXPECT_EQ(d.console.cell(30, 20).attr, 0x49);  // the cursor's slot stays red
  EXPECT_EQ(d.console.cell(40, 20).attr, 0x19);
  // Column 34 and row 20 are the cursor position of slot 14, so the redraw has to put the cursor
  // back after writing the whole row.
  EXPECT_EQ(d.console.cursorColumn(), 34);
  EXPECT_EQ(d.console.cursorRow(), 20);
}

// Ctrl-C from either keyboard is key 3 as well, with no chat before it: the
// bottom row drawn again must land on row 20, not at the card cursor.
TEST_F(FillPhase, CtrlCWithoutAChatLeavesTheScreenAsItWas) {
  registerFillPhasePage(ctx.table);
  drawMainScreen(ctx.table);
  hand(7);
  // Slot 6 has its bar on row 10, so a bottom row drawn at the card cursor would spoil row 10 and
  // show up in the comparison.
  cursorOn(6);
  std::vector<std::string> before;
  int emptyPolls = 0;
  d.keyboard.onEmpty([&] {
    if (++emptyPolls > 1) throw ScriptEnded{};
    // Taken once the phase is waiting, after its own prompts are drawn, so that any difference
    // later comes from key 3.
    for (int r = 1; r <= 24; ++r) before.push_back(d.console.rowText(r));
    d.keyboard.pushByte(3);
  });
  EXPECT_FALSE(run(fillPhase, ""));
  ASSERT_EQ(before.size(), 24u);
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(d.console.rowText(r), before[r - 1]) << "row " << r;
  // The row comparison covers characters only, so the bar's colour is checked separately.
  EXPECT_EQ(d.console.cell(30, 10).attr, 0x49);  // the cursor bar is still red
  EXPECT_EQ(d.console.cursorColumn(), 34);
  EXPECT_EQ(d.console.cursorRow(), 10);
}

}  // namespace
}  // namespace bh
