/*
 * Turns a keypad digit into a step of the slot cursor, looked up in a table of directions.
 * moveCursor wipes the old bar, changes and clamps one axis after the other, then reports whether
 * the position changed. It does not draw the new bar; fillPhase does that on its next pass.
 */
#include "game/cursor_moves.h"

#include <array>

#include "game/game_table.h"
#include "game/board_screen.h"
#include "game/game_state.h"
#include "game/reading_view.h"

namespace bh {

namespace {

constexpr int columnStep = 10, rowStep = 5;

struct Move {
  std::uint8_t key;
  int columns, rows;
};
constexpr std::array<Move, 8> moves{{
    {'1', -1, 1}, {'2', 0, 1}, {'3', 1, 1}, {'4', -1, 0},
    {'6', 1, 0},  {'7', -1, -1}, {'8', 0, -1}, {'9', 1, -1},
}};

const Move* moveFor(std::uint8_t key) {
  for (const Move& m : moves) {
    if (m.key == key) return &m;
  }
  return nullptr;
}

}  // namespace

// A step left from 24 gives 14 and goes back to 24; a step right from 54 gives 64 and goes back to
// 54.
void clampCursorX(GameState& game) {
  if (game.cursorX < 20) game.cursorX = 24;
  if (game.cursorX > 50) game.cursorX = 54;
}

void clampCursorY(GameState& game) {
  if (game.cursorY > 16) game.cursorY = 20;
  if (game.cursorY < 6) game.cursorY = 5;
}

bool isMoveKey(std::uint8_t key) { return moveFor(key) != nullptr; }

void moveCursor(GameTable& table, std::uint8_t key) {
  const Move* move = moveFor(key);
  if (!move) return;
  GameState& game = table.game;
  const int fromX = game.cursorX, fromY = game.cursorY;
  // Comes before the position changes, as the bar is found through cursorX and cursorY.
  eraseCursorBar(table);
  game.cursorX = static_cast<std::int16_t>(game.cursorX + columnStep * move->columns);
  clampCursorX(game);
  game.cursorY = static_cast<std::int16_t>(game.cursorY + rowStep * move->rows);
  clampCursorY(game);
  tellCursor(table, game.cursorX != fromX || game.cursorY != fromY);
}

}  // namespace bh
