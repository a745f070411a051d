// The three pages of rules and keys.
#pragma once

namespace bh {

struct Context;

void showInstructions(Context& ctx);
void drawBoardDiagram(Context& ctx);
// The bottom rows of each page again, after a sysop chat covered them.
void redrawRulesFooter(Context& ctx);
void redrawScoringFooter(Context& ctx);
void redrawKeysFooter(Context& ctx);

}  // namespace bh
