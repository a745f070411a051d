// Placing the card in hand: the cursor keys, the slot rules, the face card
// that finds no slot of its kind, and the full board that hands over to the
// pairing phase or wins the game.
#pragma once

#include <cstdint>

#include "game/cursor_moves.h"
#include "game/deck.h"

namespace bh {

struct GameTable;
struct GameState;

// Runs until the card in hand is placed or the game or the program ends.
void fillPhase(GameTable& table);
void placeCard(GameTable& table);
void takeSlot(GameTable& table, int slot);
// The game is blocked when the face card in hand has no free slot of its kind.
void checkFaceCardBlocked(GameState& game);
void checkBoardFull(GameTable& table);

// Whether a slot of this kind refuses a card of this face value.
bool slotRefuses(SlotKind kind, int value);

// Registers what the filling prompt's screen draws again after a chat.
void registerFillPhasePage(GameTable& table);

}  // namespace bh
