// The three pages of rules and keys.
#pragma once

namespace bh {

struct GameTable;

void showInstructions(GameTable& table);
void drawBoardDiagram(GameTable& table);
// The bottom rows of each page again, after a sysop chat covered them.
void redrawRulesFooter(GameTable& table);
void redrawScoringFooter(GameTable& table);
void redrawKeysFooter(GameTable& table);

}  // namespace bh
