// The game's events as the screen-reader mode says them, one line a change,
// and the readings the caller asks for. Outside that mode every one does
// nothing: the designed screens show the same events in their pictures.
#pragma once

#include <cstdint>

namespace bh {

struct GameTable;

enum class Refusal { wrongKind, slotTaken };
enum class MarkOutcome { faceCard, takenBack, tenRemoved, pairRemoved, firstCard, noPair, emptySlot };

void tellNewGame(GameTable& table);
// "You hold the Queen of Spades. 37 cards left."
void tellCardInHand(GameTable& table);
// Where an arrow key took the cursor, and what lies there; or that it met
// the board's edge (moved false).
void tellCursor(GameTable& table, bool moved);
// The card in hand has gone to the cursor's slot.
void tellPlaced(GameTable& table);
void tellRefused(GameTable& table, Refusal why);
void tellPairPhase(GameTable& table);
void tellNoMorePairs(GameTable& table);
// slot is the mark just handled; first the first card of its pair (0: none).
// Said before the game empties the slots it removes.
void tellMark(GameTable& table, MarkOutcome outcome, int slot, int first);
// A game scored: how it ended, its points, the total and rank.
void tellGameOver(GameTable& table, std::int32_t points);
void tellHallEntered(GameTable& table);
void tellGoodbye(GameTable& table);

// Readings on request: the board row by row, the card in hand and the cards
// left, the score, and the keys.
void sayBoard(GameTable& table);
void sayHand(GameTable& table, bool pairing);
void sayScore(GameTable& table);
void sayKeys(GameTable& table, bool pairing);

}  // namespace bh
