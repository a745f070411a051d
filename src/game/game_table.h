// The game's handle: what playing and drawing a game reaches in place of the
// whole run. The board is drawn on the screen and waits on the key wait; the
// pictures are read under the data files' locks; the player's score and the
// records' panels lie in the records below. Like the door's handles it holds
// no state of its own: each member refers to what owns it. Whoever assembles
// a run makes one.
#pragma once

#include "door/config/door_info.h"
#include "door/exit/data_files.h"
#include "door/io/key_wait.h"
#include "door/io/screen.h"
#include "game/game_state.h"
#include "records/panel_frame.h"
#include "records/player_records.h"
#include "records/records_state.h"

namespace bh {

struct GameTable {
  Screen& screen;
  KeyWait& keyWait;
  DataFiles& dataFiles;
  GameState& game;
  RecordsState& records;
  const DoorInfo& door;
  // The Top 15 and the Hall of Kings drawn over the board, and the player's
  // record (recordPanels.player) they read.
  RecordPanels& recordPanels;
};

}  // namespace bh
