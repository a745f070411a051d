// The filling phase: one call of fillPhase handles one card in hand.
#include "game/fill_phase.h"

#include <array>

#include "context.h"
#include "door/io/colour_output.h"
#include "door/io/key_input.h"
#include "game/board_screen.h"
#include "game/end_of_game.h"
#include "game/game_state.h"
#include "game/instructions.h"
#include "game/pair_phase.h"
#include "game/reading_prompt.h"
#include "game/reading_view.h"
#include "platform/keyboard.h"
#include "records/hall_of_kings.h"
#include "records/top_board.h"

namespace bh {

namespace {

constexpr std::uint8_t fillPage = 6;
constexpr int jack = 11, queen = 12, king = 13;

struct SlotRule {
  SlotKind kind;
  std::array<bool, 14> refused;  // by face value
};
constexpr std::array<bool, 14> refusing(int a, int b, int c = 0) {
  std::array<bool, 14> r{};
  r[a] = r[b] = true;
  if (c != 0) r[c] = true;
  return r;
}
constexpr std::array<SlotRule, 4> slotRules{{
    {SlotKind::corner, refusing(jack, queen)},
    {SlotKind::topBottomMiddle, refusing(jack, king)},
    {SlotKind::leftRightMiddle, refusing(queen, king)},
    {SlotKind::inner, refusing(jack, queen, king)},
}};

// The slots a face card may take, by face value - 11.
constexpr std::array<std::array<int, 4>, 3> faceCardSlots{{
    {5, 8, 9, 12},
    {2, 3, 14, 15},
    {1, 4, 13, 16},
}};

int cardInHandValue(const GameState& game) { return faceValue(game.deck[game.currentCard]); }

void showRejection(Context& ctx, std::string_view message, Refusal why) {
  doorGoto(ctx.screen, 1, 9);
  codedWrite(ctx.screen, message);
  tellRefused(ctx, why);
  ctx.game.placementRejected = true;
}

bool beforeFirstPlacement(const GameState& game) { return game.currentCard < 2; }

void placeOnKey(Context& ctx) {
  GameState& game = ctx.game;
  if (!game.legendDimmed) dimLegend(ctx);
  eraseCursorBar(ctx);
  placeCard(ctx);
  if (game.placementRejected || game.gameBlocked) return;
  drawCardFace(ctx, game.cursorX, game.cursorY);
  tellPlaced(ctx);
  checkBoardFull(ctx);
  if (game.boardFull) {
    clearHand(ctx);
    if (game.currentCard > deckSize - 1) {
      game.gameWon = true;
    } else if (!game.gameBlocked) {
      pairPhase(ctx);
    }
  }
  ++game.currentCard;
  game.cardPlaced = true;
}

void drawFillPage(Context& ctx) {
  redrawBoardBottom(ctx);
  drawCursorBarAt(ctx, ctx.keys.promptColumn, ctx.keys.promptRow);
}

}  // namespace

bool slotRefuses(SlotKind kind, int value) {
  if (value < 0 || value > king) return false;
  for (const SlotRule& rule : slotRules) {
    if (rule.kind == kind) return rule.refused[value];
  }
  return false;
}

void fillPhase(Context& ctx) {
  static const KeySet fillKeys = keySet("\r123456789HIQS");
  GameState& game = ctx.game;
  game.cursorX = game.savedCursorX;
  game.cursorY = game.savedCursorY;
  while (!game.gameBlocked && !game.cardPlaced && !game.quitRequested && !game.restartRequested) {
    drawCursorBar(ctx);
    ctx.keys.helpPage = fillPage;
    std::uint8_t key = boardKey(ctx, fillKeys, BoardPhase::filling);
    if (game.clearRow10Pending) {
      clearMessageRow(ctx, 10);
      game.clearRow10Pending = false;
    }
    game.savedCursorX = game.cursorX;
    game.savedCursorY = game.cursorY;
    clearMessageRow(ctx, 9);
    if (isMoveKey(key)) {
      moveCursor(ctx, key);
    } else if (key == 'I') {
      if (beforeFirstPlacement(game)) {
        showInstructions(ctx);
        game.restartRequested = true;
        drawMainScreen(ctx);
      }
    } else if (key == 'Q') {
      confirmQuit(ctx);
    } else if (key == 'S') {
      if (beforeFirstPlacement(game)) loadScoreTable(ctx.recordPanels);
    } else if (key == 'H') {
      if (beforeFirstPlacement(game)) showHall(ctx.recordPanels);
    } else if (key == '5' || key == key::enter) {
      placeOnKey(ctx);
    }
    game.placementRejected = false;
  }
}

void placeCard(Context& ctx) {
  GameState& game = ctx.game;
  int slot = slotAtCursor(game.cursorX, game.cursorY);
  if (slot == 0) return;
  if (slotRefuses(slotKind(slot), cardInHandValue(game))) {
    showRejection(ctx, "`@Try Somewhere Else!", Refusal::wrongKind);
    game.clearRow10Pending = true;
    return;
  }
  takeSlot(ctx, slot);
}

void takeSlot(Context& ctx, int slot) {
  GameState& game = ctx.game;
  if (slot < 1 || slot > slotCount) return;
  if (game.slotFilled[slot]) {
    showRejection(ctx, "`@Card Already There!", Refusal::slotTaken);
    return;
  }
  game.slotFilled[slot] = true;
  game.slotValue[slot] = static_cast<std::int16_t>(cardInHandValue(game));
}

void checkFaceCardBlocked(Context& ctx) {
  GameState& game = ctx.game;
  int value = cardInHandValue(game);
  if (value < jack || value > king) return;
  for (int slot : faceCardSlots[value - jack]) {
    if (!game.slotFilled[slot]) return;
  }
  game.gameBlocked = true;
}

void checkBoardFull(Context& ctx) {
  GameState& game = ctx.game;
  game.boardFull = true;
  if (game.currentCard >= deckSize) return;
  for (int slot = 1; slot <= slotCount; ++slot) {
    if (!game.slotFilled[slot]) {
      game.boardFull = false;
      return;
    }
  }
  checkPairs(ctx);
}

void registerFillPhasePage(Context& ctx) { ctx.trailingPages[fillPage] = [&ctx] { drawFillPage(ctx); }; }

}  // namespace bh
