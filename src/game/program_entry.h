// The program's main body: setup or door start-up, then one game after another.
#pragma once

namespace bh {

struct Context;

void runProgram(Context& ctx);
void playGame(Context& ctx);

}  // namespace bh
