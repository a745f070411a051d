// The end of a game: scoring, the win, "Play Again?" and the quit question.
#pragma once

namespace bh {

struct Context;

void gameOver(Context& ctx);
void congratulationsBox(Context& ctx);
void winAnimation(Context& ctx);
void playAgainPrompt(Context& ctx);
void confirmQuit(Context& ctx);

}  // namespace bh
