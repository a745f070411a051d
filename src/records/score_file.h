// The shared score file "BHScores.dat": one record per player.
#pragma once

namespace bh {

struct Context;

void prepareScoreFiles(Context& ctx);
void loadPlayerRecord(Context& ctx);
void savePlayerRecord(Context& ctx);

}  // namespace bh
