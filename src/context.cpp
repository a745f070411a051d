/*
 * Builds everything one run needs: plain state first, then handles that refer to it and to one
 * another, and last the hooks that lead from the records back to the board. Members are made in
 * the order context.h declares them, whatever the order of the list here, so a new one must be
 * declared after whatever its making reads. The platform's pointers are still null at this point,
 * so no service may be called while a context is being made.
 */
#include "context.h"

#include "door/start/local_logon.h"
#include "door/start/startup_notices.h"
#include "game/board_screen.h"
#include "game/game_state.h"
#include "game/game_table.h"
#include "records/hall_of_kings.h"
#include "records/panel_frame.h"
#include "records/player_records.h"
#include "records/records_state.h"
#include "records/score_file.h"
#include "records/top_board.h"

namespace bh {

// Naming a later member is fine here, using it is not: the notices are made before keyWait, and
// the logon lambda names starting, which is made after dropFileReading. The panels need the player
// records' pointer filled, and the table the panels'. The lambdas hold this, which stays good
// because a Context can't be copied or moved.
Context::Context()
    : ownRecords(std::make_unique<RecordsState>()),
      ownGame(std::make_unique<GameState>()),
      // The notices keep a reference to the key wait made below.
      ownStartupNotices(std::make_unique<RunStartupNotices>(keyWait)),
      records(*ownRecords),
      game(*ownGame),
      screen{platform.console,  platform.serial,         door.localMode,        door.screenReader,
             door.localScreenOff, door.colorOn,         door.statusForeground, door.statusBackground,
             link.utf8,        exit.running,           term,                  ansi,
             sessionLog},
      startupNotices(*ownStartupNotices),
      settings{door, namedDropFile, args, platform.files, screen, startupNotices},
      eventLog{sessionLog, platform.clock, platform.log},
      keyWait{screen,
              eventLog,
              keys,
              status,
              trailingPages,
              platform.keyboard,
              platform.clock,
              platform.view,
              platform.idle,
              platform.dos,
              platform.connection,
              platform.beforeWait,
              platform.consoleWatched,
              platform.stopRequested,
              door.statusLineOn,
              door.minutesLeft,
              door.userFirstName,
              door.userLastName,
              door.nodeNumber,
              start.multitasker,
              start.dvAware},
      dataFiles{platform.files, platform.clock, locks, exit, screen, eventLog, keyWait},
      dropFileReading{door,       namedDropFile,       args,   link,     platform.files,
                      platform.clock, platform.connection, screen, startupNotices, eventLog,
                      keyWait,    [this] { localLogon(starting); }},
      starting{settings,   dropFileReading, door,  link, args, screen, keyWait, eventLog, start, exit, platform.dos,
               platform.view},
      nodeSetup{door, screen, keyWait, dataFiles},
      ownPlayerRecords(std::make_unique<PlayerRecords>(PlayerRecords{
          dataFiles, door.userFirstName.str(), door.userLastName.str(), door.callerTag.str(), records})),
      ownRecordPanels(std::make_unique<RecordPanels>(RecordPanels{*ownPlayerRecords, keyWait, link})),
      ownTable(std::make_unique<GameTable>(
          GameTable{screen, keyWait, dataFiles, game, records, door, *ownRecordPanels})),
      playerRecords(*ownPlayerRecords),
      recordPanels(*ownRecordPanels),
      table(*ownTable) {
  // The records' panels reach the board under them through these.
  records.board = {[this] { return game.quitRequested; }, [this] { putBoardBack(table); },
                   [this](int column, int row) {
                     // The board keeps its cursor in 16 bits, so a column or row must fit: 70000
                     // would arrive as 4464.
                     game.cursorX = static_cast<std::int16_t>(column);
                     game.cursorY = static_cast<std::int16_t>(row);
                   }};
}

// Defined here because the owning pointers need the complete types, which context.h just
// forward-declares.
Context::~Context() = default;

}  // namespace bh
