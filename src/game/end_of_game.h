// The end of a game: scoring, the win, "Play Again?" and the quit question.
#pragma once

#include <cstdint>

namespace bh {

struct Context;

inline constexpr std::int32_t winPoints = 500;
// A lost game scores one point per card placed once the board was filled the first time.
inline constexpr int firstBoardCards = 16;
inline constexpr std::int32_t kingThreshold = 10000;

void gameOver(Context& ctx);
void congratulationsBox(Context& ctx);
void winAnimation(Context& ctx);
void playAgainPrompt(Context& ctx);
void confirmQuit(Context& ctx);
// The quit question's bottom rows again, after a sysop chat covered them.
void redrawQuitFooter(Context& ctx);

}  // namespace bh
