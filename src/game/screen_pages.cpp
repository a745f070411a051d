#include "game/screen_pages.h"

#include "context.h"
#include "game/end_of_game.h"
#include "game/instructions.h"
#include "game/title_screen.h"

namespace bh {

void registerScreenPages(Context& ctx) {
  ctx.trailingPages[1] = [&ctx] { redrawTitleFooter(ctx); };
  ctx.trailingPages[3] = [&ctx] { redrawRulesFooter(ctx); };
  ctx.trailingPages[4] = [&ctx] { redrawScoringFooter(ctx); };
  ctx.trailingPages[5] = [&ctx] { redrawKeysFooter(ctx); };
  ctx.trailingPages[7] = [&ctx] { redrawQuitFooter(ctx); };
}

}  // namespace bh
