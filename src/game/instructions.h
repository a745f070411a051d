// The three pages of rules and keys.
#pragma once

namespace bh {

struct Context;

void showInstructions(Context& ctx);
void drawBoardDiagram(Context& ctx);

}  // namespace bh
