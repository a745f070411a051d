// The end of a game: scoring, the win, "Play Again?" and the quit question.
#pragma once

#include <cstdint>

namespace bh {

struct GameTable;

inline constexpr std::int32_t winPoints = 500;
// A lost game scores one point per card placed once the board was filled the first time.
inline constexpr int firstBoardCards = 16;
inline constexpr std::int32_t kingThreshold = 10000;

void gameOver(GameTable& table);
void congratulationsBox(GameTable& table);
void winAnimation(GameTable& table);
void playAgainPrompt(GameTable& table);
void confirmQuit(GameTable& table);
// The quit question's bottom rows again, after a sysop chat covered them.
void redrawQuitFooter(GameTable& table);

}  // namespace bh
