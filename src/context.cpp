#include "context.h"

#include "door/start/startup_notices.h"
#include "game/board_screen.h"
#include "game/game_state.h"
#include "records/records_state.h"

namespace bh {

Context::Context()
    : ownRecords(std::make_unique<RecordsState>()),
      ownGame(std::make_unique<GameState>()),
      ownStartupNotices(std::make_unique<RunStartupNotices>(*this)),
      records(*ownRecords),
      game(*ownGame),
      startupNotices(*ownStartupNotices),
      settings{door, namedDropFile, args, platform.files, startupNotices} {
  lendBoardToPanels(*this);
}

Context::~Context() = default;

}  // namespace bh
