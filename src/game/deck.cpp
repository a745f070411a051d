// Card codes, the deck and its shuffle, and the board's slots.
#include "game/deck.h"

#include <algorithm>

#include "game/game_state.h"

namespace bh {

namespace {

constexpr int suitLength = 13;
constexpr int firstCursorX = 24, cursorStepX = 10;
constexpr int firstCursorY = 5, cursorStepY = 5;

// Kind of each slot 1..16 as it lies on the board (index 0 unused).
constexpr std::array<SlotKind, slotCount + 1> slotKinds{
    SlotKind::inner,
    SlotKind::corner,          SlotKind::topBottomMiddle, SlotKind::topBottomMiddle, SlotKind::corner,
    SlotKind::leftRightMiddle, SlotKind::inner,           SlotKind::inner,           SlotKind::leftRightMiddle,
    SlotKind::leftRightMiddle, SlotKind::inner,           SlotKind::inner,           SlotKind::leftRightMiddle,
    SlotKind::corner,          SlotKind::topBottomMiddle, SlotKind::topBottomMiddle, SlotKind::corner,
};

// Gives a position from 0 to count - 1; count must not be 0. A drawBelow function, when set,
// replaces the generator. A negative draw is folded back: -3 with count 52 becomes 49.
int drawPosition(ShuffleSource& source, int count) {
  int r;
  if (source.drawBelow) {
    r = source.drawBelow(count);
  } else {
    r = static_cast<int>(std::uniform_int_distribution<int>(0, count - 1)(source.generator));
  }
  return ((r % count) + count) % count;  // a stray draw must not leave the deck
}

}  // namespace

// Code 13 gives suit 0 and value 13, code 14 gives suit 1 and value 1.
int faceValue(int code) { return code - suitLength * suitOf(code); }

int suitOf(int code) { return (code - 1) / suitLength; }

// Entry 0 and those after 52 stay 0, which is no card code.
void newDeck(GameState& game) {
  game.deck.fill(0);
  for (int i = 1; i <= deckSize; ++i) game.deck[i] = static_cast<std::int16_t>(i);
}

void shuffleDeck(ShuffleSource& source, std::uint64_t seed, int passes, int count,
                 std::array<std::int16_t, 57>& deck) {
  // Keeps the index inside the array, whose highest is 56; a count of 0 returns before
  // drawPosition could divide by it.
  count = std::clamp(count, 0, static_cast<int>(deck.size()) - 1);
  if (count == 0) return;
  source.generator.seed(seed);
  for (int pass = 0; pass < passes; ++pass) {
    for (int i = 1; i <= count; ++i) {
      // The + 1 skips entry 0, so the swaps only reorder entries 1 to count and no card is lost or
      // doubled.
      int j = drawPosition(source, count) + 1;
      std::swap(deck[i], deck[j]);
    }
  }
}

void clearBoard(GameState& game) {
  game.slotFilled.fill(false);
  game.slotValue.fill(0);
}

int slotAtCursor(int cursorX, int cursorY) {
  if (cursorX < firstCursorX || cursorY < firstCursorY) return 0;
  if ((cursorX - firstCursorX) % cursorStepX != 0 || cursorY % cursorStepY != 0) return 0;
  // (44, 10) gives column 30 / 10 = 3 and row 10 / 5 = 2, so slot 4 * 1 + 3 = 7.
  int column = (cursorX - 14) / cursorStepX;
  int row = cursorY / cursorStepY;
  if (column > 4 || row > 4) return 0;
  return 4 * (row - 1) + column;
}

int cursorXOfSlot(int slot) { return firstCursorX + cursorStepX * ((slot - 1) % 4); }
int cursorYOfSlot(int slot) { return firstCursorY + cursorStepY * ((slot - 1) / 4); }

SlotKind slotKind(int slot) {
  // A number off the board counts as inner, the kind for which slotRefuses turns away Jack, Queen
  // and King.
  if (slot < 1 || slot > slotCount) return SlotKind::inner;
  return slotKinds[slot];
}

}  // namespace bh
