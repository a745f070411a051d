// Cards, the deck and the 16-slot board. Card codes are 1..52: suit
// (code - 1) div 13 (hearts, diamonds, clubs, spades), face value
// code - 13 * suit (1 Ace .. 13 King). Slots are numbered row by row from the
// top left, 1..16.
#pragma once

#include <array>
#include <cstdint>

namespace bh {

struct GameState;
struct ShuffleSource;

enum class SlotKind { corner, topBottomMiddle, leftRightMiddle, inner };

inline constexpr int deckSize = 52;
inline constexpr int shufflePasses = 7;
inline constexpr int slotCount = 16;

int faceValue(int code);
int suitOf(int code);
void newDeck(GameState& game);
// Seeds the source and, passes times over entries 1..count, swaps each entry
// with one drawn from any position 1..count (itself included).
void shuffleDeck(ShuffleSource& source, std::uint64_t seed, int passes, int count,
                 std::array<std::int16_t, 57>& deck);
void clearBoard(GameState& game);
// The slot 1..16 under a cursor position, 0 when it is none.
int slotAtCursor(int cursorX, int cursorY);
SlotKind slotKind(int slot);
// The cursor position on slot 1..16's bottom border, as slotAtCursor reads it.
int cursorXOfSlot(int slot);
int cursorYOfSlot(int slot);

}  // namespace bh
