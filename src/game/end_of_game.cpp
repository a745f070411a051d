// Scoring a finished game, the winner's box and circling face cards, the
// Hall of Kings for a new King, and the questions that follow a game.
#include "game/end_of_game.h"

#include <array>
#include <string_view>

#include "context.h"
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
void drawAnimationCard(Context& ctx, const AnimationStep& step) {
  doorGoto(ctx.screen, step.column, step.row);
  drawCardText(ctx);
  doorWrite(ctx.screen, "     ");
  doorGoto(ctx.screen, step.column, step.row + 1);
  doorWrite(ctx.screen, "       ");
  doorGoto(ctx.screen, step.column, step.row + 2);
  doorWrite(ctx.screen, "       ");
  doorGoto(ctx.screen, step.column, step.row + 3);
  doorWrite(ctx.screen, "     ");
  drawCardText(ctx);
}

// Puts back the empty slot under a card: the box's top line and blank rows.
void wipeAnimationCard(Context& ctx, const AnimationStep& step) {
  setBack(ctx.screen, 0);
  doorGoto(ctx.screen, step.column, step.row);
  codedWrite(ctx.screen, "`9\xC4\xC4\xC4\xC4\xC4\xC4\xC4");
  for (int r = 1; r <= 3; ++r) {
    doorGoto(ctx.screen, step.column, step.row + r);
    doorWrite(ctx.screen, "       ");
  }
}

void placeAnimationCard(Context& ctx, int i) {
  const AnimationStep& step = animationSteps[i - 1];
  ctx.game.currentCard = static_cast<std::int16_t>(i);
  ctx.game.deck[i] = step.card;
  drawAnimationCard(ctx, step);
}

void boxLine(Context& ctx, int row) {
  doorGoto(ctx.screen, boxColumn, row);
  clearMessageField(ctx);
}

void writeLegendAndBoxBottoms(Context& ctx) {
  codedWrite(ctx.screen, "`#<`0H`#>`! Hall Of Kings  ");
  for (int i = 0; i < 4; ++i) {
    setBack(ctx.screen, 1);
    codedWrite(ctx.screen, "`9\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
    setBack(ctx.screen, 0);
    doorWrite(ctx.screen, " ");
  }
  setBack(ctx.screen, 0);
}

}  // namespace

void congratulationsBox(Context& ctx) {
  for (int row : {6, 7, 8}) boxLine(ctx, row);
  doorGoto(ctx.screen, boxColumn, 9);
  codedWrite(ctx.screen, "`0  Congratulations  ");
  boxLine(ctx, 10);
  doorGoto(ctx.screen, boxColumn, 11);
  doorWrite(ctx.screen, " You Are A Winner! ");
  boxLine(ctx, 12);
  if (ctx.game.reachedKing) {
    doorGoto(ctx.screen, boxColumn, 12);
    doorWrite(ctx.screen, "Your Name Is Now In");
  }
  boxLine(ctx, 13);
  boxLine(ctx, 14);
  if (ctx.game.reachedKing) {
    doorGoto(ctx.screen, boxColumn + 1, 14);
    codedWrite(ctx.screen, "`@THE HALL OF KINGS");
  }
  boxLine(ctx, 15);
}

void winAnimation(Context& ctx) {
  ctx.game.tenShown = false;
  int laps = 0;
  int i = 0;
  do {
    ++i;
    placeAnimationCard(ctx, i);
    int j = i > 6 ? i + 6 - 12 : i + 6;
    if (ctx.door.localMode) doorDelay(ctx.keyWait, animationStepMs);
    wipeAnimationCard(ctx, animationSteps[j - 1]);
    setBack(ctx.screen, 7);
    if (i == 12) {
      i = 0;
      ++laps;
    }
  } while (!keyWaiting(ctx.keyWait) && laps < animationLaps);
  for (int k = 1; k <= 6; ++k) placeAnimationCard(ctx, k);
  setBack(ctx.screen, 0);
}

void gameOver(Context& ctx) {
  GameState& game = ctx.game;
  RecordsState& records = ctx.records;
  relightLegend(ctx);
  records.playerGames = addSaturating(records.playerGames, 1);
  const std::int32_t totalBefore = records.playerTotal;
  if (game.gameWon) {
    clearMessageRows(ctx);
    records.playerTotal = addSaturating(records.playerTotal, winPoints);
    congratulationsBox(ctx);
    if (!readingMode(ctx.screen)) winAnimation(ctx);  // nothing to hear in it
  } else {
    if (game.currentCard > firstBoardCards) records.playerTotal = addSaturating(records.playerTotal, game.currentCard - 1);
    doorGoto(ctx.screen, 1, 9);
    codedWrite(ctx.screen, "`$   Game Over!   ");
  }
  ctx.sessionLog.points += records.playerTotal - totalBefore;
  if (records.playerTotal >= kingThreshold) game.reachedKing = true;
  drawRankPanel(ctx);
  tellGameOver(ctx, records.playerTotal - totalBefore);
  if (game.reachedKing) {
    congratulationsBox(ctx);
    enterHall(ctx.playerRecords);
    records.playerTotal = 0;
    records.playerGames = 0;
    tellHallEntered(ctx);
  }
  savePlayerRecord(ctx.playerRecords);
  playAgainPrompt(ctx);
  if (game.reachedKing) {
    game.reachedKing = false;
    drawRankPanel(ctx);
  }
}

void playAgainPrompt(Context& ctx) {
  GameState& game = ctx.game;
  if (game.quitRequested || game.restartRequested) return;
  doorGoto(ctx.screen, questionColumn, questionRow);
  codedWrite(ctx.screen, "`$Play Again? (Y/n)");
  sayWhenReading(ctx.screen, "Play Again? (Y/n)");
  if (hotKey(ctx.keyWait, keySet("\rNY")) == 'N') {
    confirmQuit(ctx);
    if (game.quitRequested) return;
  }
  clearMessageRows(ctx);
  game.gameBlocked = false;
  game.quitRequested = false;
  game.gameWon = false;
  drawBoardBoxes(ctx);
  doorGoto(ctx.screen, questionColumn, questionRow);
  clearMessageField(ctx);
}

void confirmQuit(Context& ctx) {
  GameState& game = ctx.game;
  doorGoto(ctx.screen, 21, questionRow);
  doorClearEol(ctx.screen);
  doorGoto(ctx.screen, questionColumn, questionRow);
  codedWrite(ctx.screen, "`$Are you sure? (Y/n)");
  sayWhenReading(ctx.screen, "Are you sure? (Y/n)");
  ctx.keys.helpPage = 7;
  if (hotKey(ctx.keyWait, keySet("\rNY")) == 'N') {
    game.pairAvailable = true;
    game.quitRequested = false;
    game.cardPlaced = false;
    doorGoto(ctx.screen, questionColumn, questionRow);
    clearMessageField(ctx);
    return;
  }
  game.quitRequested = true;
  game.pairAvailable = false;
  loadScoreTable(ctx.recordPanels);
  doorGoto(ctx.screen, 28, questionRow);
  codedWrite(ctx.screen, "`$    Press Any Key    ");
  sayWhenReading(ctx.screen, "Press Any Key");
  doorGoto(ctx.screen, 45, questionRow);
  // Any key may go here, F2 for a chat included; nothing needs redrawing after one.
  ctx.keys.helpPage = 8;
  getKey(ctx.keyWait);
  ctx.keys.helpPage = 0;
  doorClearScreen(ctx.screen);
  game.quitRequested = true;
}

void redrawQuitFooter(Context& ctx) {
  writeLegendAndBoxBottoms(ctx);
  doorWriteLine(ctx.screen, "");
  doorWriteLine(ctx.screen, "");
  codedWrite(ctx.screen, centreText("`$Are you sure? (Y/n)", 78));
}

}  // namespace bh
