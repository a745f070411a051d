// The program's main body: setup or door start-up, then one game after another.
#pragma once

namespace bh {

struct Context;
struct GameTable;

// The run's composition: the door's start (or the setup program), the
// records' files, the games and the way out; it takes the whole run's context.
void runProgram(Context& ctx);
// One game from the shuffle to the end-of-game questions.
void playGame(GameTable& table);

}  // namespace bh
