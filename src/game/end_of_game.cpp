// Scoring a finished game, the winner's box and circling face cards, the
// Hall of Kings for a new King, and the questions that follow a game.
#include "game/end_of_game.h"

#include <array>
#include <string_view>

#include "game/game_table.h"
#include "door/run/session_log.h"
#include "door/io/colour_output.h"
#include "door/io/idle_wait.h"
#include "door/io/key_input.h"
#include "door/io/text_format.h"
#include "game/board_screen.h"
#include "game/game_state.h"
#include "game/reading_view.h"
#include "door/io/reading_output.h"
#include "records/hall_of_kings.h"
#include "records/saturating.h"
#include "records/records_state.h"
#include "records/score_file.h"
#include "records/top_board.h"

namespace bh {

namespace {

constexpr int questionRow = 22;
constexpr int questionColumn = 30;
constexpr int boxColumn = 30;
constexpr int animationStepMs = 250;
constexpr int animationLaps = 4;

// The twelve border slots clockwise from the top left, each with a face card
// of its kind; the position is the top left of the card face.
struct AnimationStep {
  std::int16_t card;
  int column, row;
};
constexpr std::array<AnimationStep, 12> animationSteps = {{
    {13, 21, 1},  {12, 31, 1},  {51, 41, 1},  {52, 51, 1},  {50, 51, 6},  {24, 51, 11},
    {26, 51, 16}, {25, 41, 16}, {38, 31, 16}, {39, 21, 16}, {37, 21, 11}, {11, 21, 6},
}};

// The face of deck[currentCard] without its label lines.
void drawAnimationCard(GameTable& table, const AnimationStep& step) {
  doorGoto(table.screen, step.column, step.row);
  drawCardText(table);
  // Letter and sign take two columns, so five blanks fill the seven; no ten occurs in the table.
  doorWrite(table.screen, "     ");
  doorGoto(table.screen, step.column, step.row + 1);
  doorWrite(table.screen, "       ");
  doorGoto(table.screen, step.column, step.row + 2);
  doorWrite(table.screen, "       ");
  doorGoto(table.screen, step.column, step.row + 3);
  doorWrite(table.screen, "     ");
  drawCardText(table);
}

// Puts back the empty slot under a card: the box's top line and blank rows.
void wipeAnimationCard(GameTable& table, const AnimationStep& step) {
  // drawAnimationCard leaves the background light grey, which would otherwise colour the emptied
  // slot.
  setBack(table.screen, 0);
  doorGoto(table.screen, step.column, step.row);
  codedWrite(table.screen, "`9\xC4\xC4\xC4\xC4\xC4\xC4\xC4");
  for (int r = 1; r <= 3; ++r) {
    doorGoto(table.screen, step.column, step.row + r);
    doorWrite(table.screen, "       ");
  }
}

// drawCardText reads the card from deck[currentCard], so the step's card is put there first. This
// overwrites currentCard and deck entries 1 to 12 of the finished game; nothing later may count on
// them.
void placeAnimationCard(GameTable& table, int i) {
  const AnimationStep& step = animationSteps[i - 1];
  table.game.currentCard = static_cast<std::int16_t>(i);
  table.game.deck[i] = step.card;
  drawAnimationCard(table, step);
}

void boxLine(GameTable& table, int row) {
  doorGoto(table.screen, boxColumn, row);
  clearMessageField(table);
}

void writeLegendAndBoxBottoms(GameTable& table) {
  codedWrite(table.screen, "`#<`0H`#>`! Hall Of Kings  ");
  for (int i = 0; i < 4; ++i) {
    setBack(table.screen, 1);
    codedWrite(table.screen, "`9\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
    setBack(table.screen, 0);
    doorWrite(table.screen, " ");
  }
  setBack(table.screen, 0);
}

}  // namespace

// Fills columns 30 to 48 of rows 6 to 15 over the board. gameOver may call it twice: first for the
// win, and again with the Hall lines once reachedKing is set.
void congratulationsBox(GameTable& table) {
  for (int row : {6, 7, 8}) boxLine(table, row);
  doorGoto(table.screen, boxColumn, 9);
  codedWrite(table.screen, "`0  Congratulations  ");
  boxLine(table, 10);
  doorGoto(table.screen, boxColumn, 11);
  doorWrite(table.screen, " You Are A Winner! ");
  boxLine(table, 12);
  if (table.game.reachedKing) {
    doorGoto(table.screen, boxColumn, 12);
    doorWrite(table.screen, "Your Name Is Now In");
  }
  boxLine(table, 13);
  boxLine(table, 14);
  if (table.game.reachedKing) {
    doorGoto(table.screen, boxColumn + 1, 14);
    codedWrite(table.screen, "`@THE HALL OF KINGS");
  }
  boxLine(table, 15);
}

// Sends a band of six cards round the border: placing one card wipes the slot six steps ahead. It
// ends after four laps or at a waiting key.
void winAnimation(GameTable& table) {
  table.game.tenShown = false;
  int laps = 0;
  int i = 0;
  do {
    ++i;
    placeAnimationCard(table, i);
    // The slot half a lap away: i = 1 wipes 7, i = 7 wipes 1.
    int j = i > 6 ? i + 6 - 12 : i + 6;
    if (table.door.localMode) doorDelay(table.keyWait, animationStepMs);
    wipeAnimationCard(table, animationSteps[j - 1]);
    setBack(table.screen, 7);
    if (i == 12) {
      i = 0;
      ++laps;
    }
  } while (!keyWaiting(table.keyWait) && laps < animationLaps);
  // After a full lap cards 7 to 12 are still up, so these six complete the ring.
  for (int k = 1; k <= 6; ++k) placeAnimationCard(table, k);
  setBack(table.screen, 0);
}

// Adds the points, shows the new total, enters a new King in the Hall, saves and asks for another
// game. The order counts: the rank panel is drawn before a King's total is set back to 0, and the
// save comes after that.
void gameOver(GameTable& table) {
  GameState& game = table.game;
  RecordsState& records = table.records;
  relightLegend(table);
  records.playerGames = addSaturating(records.playerGames, 1);
  // The difference from this value is what the total really gained, even when addSaturating cut
  // the sum short.
  const std::int32_t totalBefore = records.playerTotal;
  if (game.gameWon) {
    clearMessageRows(table);
    records.playerTotal = addSaturating(records.playerTotal, winPoints);
    congratulationsBox(table);
    if (!readingMode(table.screen)) winAnimation(table);  // nothing to hear in it
  } else {
    // A loss with currentCard at 30 adds 29 points; at 16 or lower it adds nothing.
    if (game.currentCard > firstBoardCards) records.playerTotal = addSaturating(records.playerTotal, game.currentCard - 1);
    doorGoto(table.screen, 1, 9);
    codedWrite(table.screen, "`$   Game Over!   ");
  }
  table.screen.sessionLog.points += records.playerTotal - totalBefore;
  if (records.playerTotal >= kingThreshold) game.reachedKing = true;
  drawRankPanel(table);
  tellGameOver(table, records.playerTotal - totalBefore);
  if (game.reachedKing) {
    congratulationsBox(table);
    enterHall(table.recordPanels.player);
    records.playerTotal = 0;
    records.playerGames = 0;
    tellHallEntered(table);
  }
  savePlayerRecord(table.recordPanels.player);
  playAgainPrompt(table);
  // The panel has shown the King's total until here; drawn again, it shows the zeroed one.
  if (game.reachedKing) {
    game.reachedKing = false;
    drawRankPanel(table);
  }
}

void playAgainPrompt(GameTable& table) {
  GameState& game = table.game;
  if (game.quitRequested || game.restartRequested) return;
  doorGoto(table.screen, questionColumn, questionRow);
  codedWrite(table.screen, "`$Play Again? (Y/n)");
  sayWhenReading(table.screen, "Play Again? (Y/n)");
  // Enter and Y both mean yes. After N here, a second N in confirmQuit withdraws the quit, and the
  // code goes on as if the answer had been Y.
  if (hotKey(table.keyWait, keySet("\rNY")) == 'N') {
    confirmQuit(table);
    if (game.quitRequested) return;
  }
  clearMessageRows(table);
  game.gameBlocked = false;
  game.quitRequested = false;
  game.gameWon = false;
  drawBoardBoxes(table);
  doorGoto(table.screen, questionColumn, questionRow);
  clearMessageField(table);
}

void confirmQuit(GameTable& table) {
  GameState& game = table.game;
  doorGoto(table.screen, 21, questionRow);
  doorClearEol(table.screen);
  doorGoto(table.screen, questionColumn, questionRow);
  codedWrite(table.screen, "`$Are you sure? (Y/n)");
  sayWhenReading(table.screen, "Are you sure? (Y/n)");
  table.keyWait.keys.helpPage = 7;
  if (hotKey(table.keyWait, keySet("\rNY")) == 'N') {
    // Taking the quit back leaves cardPlaced false, so fillPhase keeps looping with the same card
    // in hand.
    game.pairAvailable = true;
    game.quitRequested = false;
    game.cardPlaced = false;
    doorGoto(table.screen, questionColumn, questionRow);
    clearMessageField(table);
    return;
  }
  // Ends the loop in fillPhase and makes playAgainPrompt return without asking.
  game.quitRequested = true;
  game.pairAvailable = false;
  loadScoreTable(table.recordPanels);
  doorGoto(table.screen, 28, questionRow);
  codedWrite(table.screen, "`$    Press Any Key    ");
  sayWhenReading(table.screen, "Press Any Key");
  doorGoto(table.screen, 45, questionRow);
  // Any key may go here, F2 for a chat included; nothing needs redrawing after one.
  table.keyWait.keys.helpPage = 8;
  getKey(table.keyWait);
  table.keyWait.keys.helpPage = 0;
  doorClearScreen(table.screen);
  game.quitRequested = true;
}

void redrawQuitFooter(GameTable& table) {
  writeLegendAndBoxBottoms(table);
  // The two line ends bring the cursor from row 20 down to row 22, the question's row.
  doorWriteLine(table.screen, "");
  doorWriteLine(table.screen, "");
  codedWrite(table.screen, centreText("`$Are you sure? (Y/n)", 78));
}

}  // namespace bh
