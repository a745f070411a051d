#include "context.h"

#include "game/board_screen.h"
#include "game/game_state.h"
#include "records/records_state.h"

namespace bh {

Context::Context()
    : ownRecords(std::make_unique<RecordsState>()),
      ownGame(std::make_unique<GameState>()),
      records(*ownRecords),
      game(*ownGame),
      screen{platform.console,  platform.serial,         door.localMode,        door.screenReader,
             door.localScreenOff, door.colorOn,         door.statusForeground, door.statusBackground,
             link.utf8,        exit.running,           term,                  ansi,
             sessionLog} {
  lendBoardToPanels(*this);
}

Context::~Context() = default;

}  // namespace bh
