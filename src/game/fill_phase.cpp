// The filling phase: one call of fillPhase handles one card in hand.
#include "game/fill_phase.h"

#include <array>

#include "game/game_table.h"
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
// Marks the refused face values; 0 for c means there is no third one.
constexpr std::array<bool, 14> refusing(int a, int b, int c = 0) {
  std::array<bool, 14> r{};
  r[a] = r[b] = true;
  if (c != 0) r[c] = true;
  return r;
}
// What is left for face cards: a King goes to a corner, a Queen to the top or bottom middle, a
// Jack to the left or right middle, and none goes inside.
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

// Setting placementRejected makes placeOnKey stop before the card is drawn or counted, so it stays
// in hand.
void showRejection(GameTable& table, std::string_view message, Refusal why) {
  doorGoto(table.screen, 1, 9);
  codedWrite(table.screen, message);
  tellRefused(table, why);
  table.game.placementRejected = true;
}

bool beforeFirstPlacement(const GameState& game) { return game.currentCard < 2; }

void placeOnKey(GameTable& table) {
  GameState& game = table.game;
  if (!game.legendDimmed) dimLegend(table);
  eraseCursorBar(table);
  placeCard(table);
  if (game.placementRejected || game.gameBlocked) return;
  drawCardFace(table, game.cursorX, game.cursorY);
  tellPlaced(table);
  checkBoardFull(table);
  if (game.boardFull) {
    clearHand(table);
    // No card follows number 52, so placing it wins.
    if (game.currentCard > deckSize - 1) {
      game.gameWon = true;
    } else if (!game.gameBlocked) {
      pairPhase(table);
    }
  }
  // Advanced last, because drawCardFace and checkBoardFull still need the card just placed.
  // cardPlaced then ends the loop in fillPhase.
  ++game.currentCard;
  game.cardPlaced = true;
}

void drawFillPage(GameTable& table) {
  redrawBoardBottom(table);
  // Comes after the box bottoms, since the bar may lie on row 20 and would be painted over.
  drawCursorBarAt(table, table.keyWait.keys.promptColumn, table.keyWait.keys.promptRow);
}

}  // namespace

bool slotRefuses(SlotKind kind, int value) {
  if (value < 0 || value > king) return false;
  for (const SlotRule& rule : slotRules) {
    if (rule.kind == kind) return rule.refused[value];
  }
  return false;
}

// Loops over keys until a card is placed or the game blocks, quits or restarts. It does not clear
// cardPlaced, so that has to happen before the call for the next card, or the loop would not run.
void fillPhase(GameTable& table) {
  static const KeySet fillKeys = keySet("\r123456789HIQS");
  GameState& game = table.game;
  game.cursorX = game.savedCursorX;
  game.cursorY = game.savedCursorY;
  while (!game.gameBlocked && !game.cardPlaced && !game.quitRequested && !game.restartRequested) {
    drawCursorBar(table);
    table.keyWait.keys.helpPage = fillPage;
    std::uint8_t key = boardKey(table, fillKeys, BoardPhase::filling);
    if (game.clearRow10Pending) {
      clearMessageRow(table, 10);
      game.clearRow10Pending = false;
    }
    // Saved before the key acts, so a placement saves the slot it fills, while a move is saved
    // only at the next key.
    game.savedCursorX = game.cursorX;
    game.savedCursorY = game.cursorY;
    clearMessageRow(table, 9);
    if (isMoveKey(key)) {
      moveCursor(table, key);
    } else if (key == 'I') {
      // Only before the first placement: drawMainScreen draws empty boxes, so cards already on the
      // board would vanish from the screen.
      if (beforeFirstPlacement(game)) {
        showInstructions(table);
        game.restartRequested = true;
        drawMainScreen(table);
      }
    } else if (key == 'Q') {
      confirmQuit(table);
    } else if (key == 'S') {
      if (beforeFirstPlacement(game)) loadScoreTable(table.recordPanels);
    } else if (key == 'H') {
      if (beforeFirstPlacement(game)) showHall(table.recordPanels);
    } else if (key == '5' || key == key::enter) {
      placeOnKey(table);
    }
    game.placementRejected = false;
  }
}

void placeCard(GameTable& table) {
  GameState& game = table.game;
  int slot = slotAtCursor(game.cursorX, game.cursorY);
  if (slot == 0) return;
  // The kind is tested before whether the slot is taken, so a King on a filled inner slot gets
  // this message and not the other.
  if (slotRefuses(slotKind(slot), cardInHandValue(game))) {
    showRejection(table, "`@Try Somewhere Else!", Refusal::wrongKind);
    game.clearRow10Pending = true;
    return;
  }
  takeSlot(table, slot);
}

void takeSlot(GameTable& table, int slot) {
  GameState& game = table.game;
  if (slot < 1 || slot > slotCount) return;
  if (game.slotFilled[slot]) {
    showRejection(table, "`@Card Already There!", Refusal::slotTaken);
    return;
  }
  game.slotFilled[slot] = true;
  // slotValue keeps the face value only; the suit is not stored with the slot.
  game.slotValue[slot] = static_cast<std::int16_t>(cardInHandValue(game));
}

// A Jack in hand blocks the game once slots 5, 8, 9 and 12 are filled, whatever else is free. Ace
// to 10 never block here, as no kind of slot refuses them.
void checkFaceCardBlocked(GameState& game) {
  int value = cardInHandValue(game);
  if (value < jack || value > king) return;
  for (int slot : faceCardSlots[value - jack]) {
    if (!game.slotFilled[slot]) return;
  }
  game.gameBlocked = true;
}

void checkBoardFull(GameTable& table) {
  GameState& game = table.game;
  game.boardFull = true;
  // The last card leaves boardFull true without a look at the slots, and checkPairs is skipped.
  if (game.currentCard >= deckSize) return;
  for (int slot = 1; slot <= slotCount; ++slot) {
    if (!game.slotFilled[slot]) {
      game.boardFull = false;
      return;
    }
  }
  checkPairs(table);
}

// The callback keeps a reference to the table, which has to outlive it.
void registerFillPhasePage(GameTable& table) { table.keyWait.trailingPages[fillPage] = [&table] { drawFillPage(table); }; }

}  // namespace bh
