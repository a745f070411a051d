// The game's events as the screen-reader mode says them, one line a change,
// and the readings the caller asks for. Outside that mode every one does
// nothing: the designed screens show the same events in their pictures.
#pragma once

#include <cstdint>

namespace bh {

struct Context;

enum class Refusal { wrongKind, slotTaken };
enum class MarkOutcome { faceCard, takenBack, tenRemoved, pairRemoved, firstCard, noPair, emptySlot };

void tellNewGame(Context& ctx);
// "You hold the Queen of Spades. 37 cards left."
void tellCardInHand(Context& ctx);
// Where an arrow key took the cursor, and what lies there; or that it met
// the board's edge (moved false).
void tellCursor(Context& ctx, bool moved);
// The card in hand has gone to the cursor's slot.
void tellPlaced(Context& ctx);
void tellRefused(Context& ctx, Refusal why);
void tellPairPhase(Context& ctx);
void tellNoMorePairs(Context& ctx);
// slot is the mark just handled; first the first card of its pair (0: none).
// Said before the game empties the slots it removes.
void tellMark(Context& ctx, MarkOutcome outcome, int slot, int first);
// A game scored: how it ended, its points, the total and rank.
void tellGameOver(Context& ctx, std::int32_t points);
void tellHallEntered(Context& ctx);
void tellGoodbye(Context& ctx);

// Readings on request: the board row by row, the card in hand and the cards
// left, the score, and the keys.
void sayBoard(Context& ctx);
void sayHand(Context& ctx, bool pairing);
void sayScore(Context& ctx);
void sayKeys(Context& ctx, bool pairing);

}  // namespace bh
