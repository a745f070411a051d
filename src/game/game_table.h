// The game's handle: what playing and drawing a game reaches in place of the
// whole run. The board is drawn on the screen and waits on the key wait; the
// pictures are read under the data files' locks; the player's score and the
// records' panels lie in the records below. Like the door's handles it holds
// no state of its own but the record panels' entry points, which whoever
// assembles the run fills in.
#pragma once

#include <functional>

#include "door/config/door_info.h"
#include "door/exit/data_files.h"
#include "door/io/key_wait.h"
#include "door/io/screen.h"
#include "game/game_state.h"
#include "records/records_state.h"

namespace bh {

// The records' panels and the player's record, as a game reaches them.
struct RecordsPanels {
  std::function<void()> showTopBoard;      // the Top 15 read, drawn and waited on
  std::function<void()> showHall;          // the Hall of Kings read, drawn and waited on
  std::function<void()> enterHall;         // the player added to the Hall
  std::function<void()> savePlayerRecord;  // the player's record written back
};

struct GameTable {
  Screen& screen;
  KeyWait& keyWait;
  DataFiles& dataFiles;
  GameState& game;
  RecordsState& records;
  const DoorInfo& door;
  RecordsPanels panels;
};

}  // namespace bh
