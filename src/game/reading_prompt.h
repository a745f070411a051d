// The board's prompt in the screen-reader mode: the caller names slots by
// number instead of walking a cursor he cannot see. A number and ENTER puts
// the cursor on that slot and acts there as 5 does; two numbers in the
// pairing phase mark a pair, one after the other; ENTER alone acts where the
// cursor is; the arrows move it as 8, 2, 4 and 6 do. B, C, P and ? read the
// board, the card in hand, the score and the keys (the card in hand is said
// again after a sysop chat), and a slot that does not exist is said. What comes back is a key of the phase's own set, so the game
// goes on as it does with the keypad.
#pragma once

#include <cstdint>

#include "door/io/key_input.h"

namespace bh {

struct GameTable;

enum class BoardPhase { filling, pairing };

// The next key of the phase: hotKey's on the designed screens.
std::uint8_t boardKey(GameTable& table, const KeySet& phaseKeys, BoardPhase phase);

}  // namespace bh
