// The program's main body: the start-up order, one game after another until
// the player quits, and the way out through the closing picture.
#include "game/program_entry.h"

#include <string>

#include "context.h"
#include "door/config/startup_notices.h"
#include "door/exit/exit_procedure.h"
#include "door/config/node_argument.h"
#include "door/start/handshake_pool.h"
#include "door/start/node_pool.h"
#include "door/run/session_log.h"
#include "door/io/colour_output.h"
#include "door/start/door_start.h"
#include "door/start/monitor_offer.h"
#include "door/io/text_format.h"
#include "game/board_screen.h"
#include "game/deck.h"
#include "game/end_of_game.h"
#include "game/fill_phase.h"
#include "game/game_state.h"
#include "game/game_table.h"
#include "game/reading_view.h"
#include "game/screen_pages.h"
#include "game/title_screen.h"
#include "platform/clock.h"
#include "records/hall_of_kings.h"
#include "records/records_state.h"
#include "records/save_at_exit.h"
#include "records/score_file.h"
#include "setup/node_setup.h"

namespace bh {

namespace {

// Where playGame draws the face of the card in hand, apart from the sixteen slots.
constexpr int handCursorX = 13, handCursorY = 6;
constexpr int firstSlotCursorX = 24, firstSlotCursorY = 5;

// Puts the run's totals and flags at their start before the exit steps are installed; the player's
// own record is loaded much later.
void resetRun(Context& ctx) {
  ctx.records.playerTotal = 0;
  ctx.records.playerGames = 0;
  GameState& game = ctx.game;
  game.currentRank = 0;
  game.quitRequested = game.gameWon = game.gameBlocked = game.restartRequested = false;
  game.cardPlaced = game.placementRejected = game.clearRow10Pending = game.cantDoPending = false;
  game.tenShown = game.legendDimmed = game.reachedKing = false;
}

void registerTrailingPages(GameTable& table) {
  registerFillPhasePage(table);
  registerScreenPages(table);
}

// The four ways a game can end; playGame asks before each card.
bool gameGoesOn(const GameState& game) {
  return !game.quitRequested && !game.gameWon && !game.gameBlocked && !game.restartRequested;
}

}  // namespace

// The order matters: exit steps are installed before anything that can end the run, the door is
// started before the first output to the screen, and the score files are prepared before the
// player's record is read from them.
void runProgram(Context& ctx) {
  ctx.start.sharedFiles = {std::string(scoreFileName), std::string(hallFileName)};
  if (ctx.start.nodeFromPool) {
    // A node only for a caller who has shown he is one.
    if (ctx.link.linkGiven) awaitCallerShown(ctx.starting);
    startFromPool(ctx.starting);
  }
  // front() on an empty list is undefined, so a start without arguments gives an empty string.
  std::string first = ctx.args.empty() ? std::string() : ctx.args.front();
  if (upperCase(first) == "/S") runSetup(ctx.nodeSetup);

  resetRun(ctx);
  installSessionEnd(ctx.exit, ctx.eventLog);
  installExitProcedure(ctx.dataFiles);
  installRecordSave(ctx.playerRecords);  // runs before the log
  NodeArgument node = parseNodeArgument(first);
  // Set before the check, so the session log has the node's text even when it is refused.
  ctx.sessionLog.node = node.nodeText;
  if (!node.valid) {
    ctx.startupNotices.failure(nodeRefusalText(node));
    endProgram(0);
  }
  // Only ever switched on here, and before doorStart, so the start already finds it set.
  if (node.local) ctx.door.localMode = true;
  registerTrailingPages(ctx.table);
  doorStart(ctx.starting, "BH." + node.nodeText);
  ctx.door.nodeNumber = static_cast<std::uint8_t>(node.nodeNumber);
  offerMonitor(ctx.platform.monitor, ctx.keyWait, ctx.exit, ctx.door, ctx.link);
  doorClearScreen(ctx.screen);
  prepareScoreFiles(ctx.playerRecords);
  clearHallTable(ctx.records);
  titleScreen(ctx.table);
  loadPlayerRecord(ctx.playerRecords);
  drawMainScreen(ctx.table);

  while (!ctx.game.quitRequested) playGame(ctx.table);
  // The loop above ends only on quitRequested, so quitting is the one reason possible here.
  noteEndReason(ctx.sessionLog, EndReason::quit);

  doorClearScreen(ctx.screen);
  ctx.game.quitRequested = false;  // the closing picture is not shown while it is set
  showScreenFile(ctx.table, "BHOLT");
  tellGoodbye(ctx.table);
  endProgram(0);
}

// Each turn of the loop deals with one card: show it, check that it can be placed, then let
// fillPhase run until it is. Quitting stays set for runProgram's loop to see.
void playGame(GameTable& table) {
  GameState& game = table.game;
  // Left over from a lost game, it would stop the loop before the first card.
  game.gameBlocked = false;
  newDeck(game);
  shuffleDeck(game.shuffle, table.keyWait.clock().microseconds(), shufflePasses, deckSize, game.deck);
  clearBoard(game);
  tellNewGame(table);
  drawDeckBack(table);
  game.currentCard = 1;
  // Cursor and saved cursor start out equal, so no place from the last game is remembered.
  game.cursorX = game.savedCursorX = firstSlotCursorX;
  game.cursorY = game.savedCursorY = firstSlotCursorY;

  while (gameGoesOn(game)) {
    drawCardFace(table, handCursorX, handCursorY);
    drawCardsLeft(table);
    tellCardInHand(table);
    // Comes after the drawing, so the player sees the face card that ended the game.
    checkFaceCardBlocked(game);
    if (!game.gameBlocked) fillPhase(table);
    game.cardPlaced = false;
  }
  // A quit or a restart by itself skips the end-of-game questions.
  if (game.gameWon || game.gameBlocked) gameOver(table);
  // Cleared last, so that it ends this game but not the next one.
  game.restartRequested = false;
}

}  // namespace bh
