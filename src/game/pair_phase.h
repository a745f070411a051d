// Removing cards from a full board: a ten alone, or two cards whose face
// values add up to ten (an Ace counts one). Face cards never leave the board.
#pragma once

namespace bh {

struct GameTable;

// Runs while something can be removed, and for one key after that.
void pairPhase(GameTable& table);
// Sets pairAvailable; on a full board with nothing to remove, gameBlocked.
void checkPairs(GameTable& table);
void markCardAtCursor(GameTable& table);
void markCard(GameTable& table);

}  // namespace bh
