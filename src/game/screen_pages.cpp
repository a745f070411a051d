/*
 * Ties prompt page numbers to the functions that redraw their bottom rows; registerFillPhasePage
 * in fill_phase.cpp fills page 6.
 */
#include "game/screen_pages.h"

#include "context.h"
#include "game/end_of_game.h"
#include "game/instructions.h"
#include "game/title_screen.h"

namespace bh {

void registerScreenPages(Context& ctx) {
  ctx.trailingPages[1] = &redrawTitleFooter;
  ctx.trailingPages[3] = &redrawRulesFooter;
  ctx.trailingPages[4] = &redrawScoringFooter;
  ctx.trailingPages[5] = &redrawKeysFooter;
  ctx.trailingPages[7] = &redrawQuitFooter;
}

}  // namespace bh
