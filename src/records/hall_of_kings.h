// The Hall of Kings "HofK.dat": the last fifteen players who reached King.
#pragma once

namespace bh {

struct Context;

void loadHallTable(Context& ctx);
void enterHall(Context& ctx);
void showHall(Context& ctx);
// Empties the in-memory list.
void clearHallTable(Context& ctx);

}  // namespace bh
