// The slot cursor on the numeric keypad: 1-4 and 6-9 step one slot in their
// direction (10 screen columns, 5 rows); a step off the board stays put on
// that axis.
#pragma once

#include <cstdint>

namespace bh {

struct GameTable;
struct GameState;

// A column below 20 becomes 24, one above 50 becomes 54.
void clampCursorX(GameState& game);
// A row above 16 becomes 20, one below 6 becomes 5.
void clampCursorY(GameState& game);
bool isMoveKey(std::uint8_t key);
// Erases the bar and steps the cursor, the column first, then the row.
void moveCursor(GameTable& table, std::uint8_t key);

}  // namespace bh
