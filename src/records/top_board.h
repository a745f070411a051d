// The Top 15 board.
#pragma once

namespace bh {

struct Context;

// Reads, sorts and draws the board; while quitRequested is set it returns
// without waiting for ENTER.
void loadScoreTable(Context& ctx);

}  // namespace bh
