// Cards, the deck and the 16-slot board. Card codes are 1..52: suit
// (code - 1) div 13 (hearts, diamonds, clubs, spades), face value
// code - 13 * suit (1 Ace .. 13 King).
#pragma once

#include <cstdint>

namespace bh {

struct GameState;
class Clock;

enum class SlotKind { corner, topBottomMiddle, leftRightMiddle, inner };

int faceValue(int code);
int suitOf(int code);
void newDeck(GameState& game);
void clearBoard(GameState& game);
// The slot 1..16 under a cursor position, 0 when it is none.
int slotAtCursor(int cursorX, int cursorY);
SlotKind slotKind(int slot);

}  // namespace bh
