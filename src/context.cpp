/*
 * Makes the records' and the game's state, then binds the context's references to them.
 */
#include "context.h"

#include "game/board_screen.h"
#include "game/game_state.h"
#include "records/records_state.h"

namespace bh {

Context::Context()
    : ownRecords(std::make_unique<RecordsState>()),
      ownGame(std::make_unique<GameState>()),
      records(*ownRecords),
      game(*ownGame) {
  lendBoardToPanels(*this);
}

// Defaulted here because unique_ptr can delete only complete types.
Context::~Context() = default;

}  // namespace bh
