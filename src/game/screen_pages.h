// The bottom rows that the title, the instruction pages and the quit question
// draw again when a sysop chat has covered them while they wait for a key.
#pragma once

namespace bh {

struct GameTable;

// Fills the prompt's trailing pages 1, 3, 4, 5 and 7; the program's entry
// calls it once at start-up.
void registerScreenPages(GameTable& table);

}  // namespace bh
