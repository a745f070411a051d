/*
 * Ties footer redraws to page numbers; titleScreen sets helpPage to 1, its number here.
 */
#include "game/screen_pages.h"

#include "game/game_table.h"
#include "game/end_of_game.h"
#include "game/instructions.h"
#include "game/title_screen.h"

namespace bh {

// The callbacks hold the table by reference, so it must outlive them and stay in place.
void registerScreenPages(GameTable& table) {
  table.keyWait.trailingPages[1] = [&table] { redrawTitleFooter(table); };
  table.keyWait.trailingPages[3] = [&table] { redrawRulesFooter(table); };
  table.keyWait.trailingPages[4] = [&table] { redrawScoringFooter(table); };
  table.keyWait.trailingPages[5] = [&table] { redrawKeysFooter(table); };
  table.keyWait.trailingPages[7] = [&table] { redrawQuitFooter(table); };
}

}  // namespace bh
