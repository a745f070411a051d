// Drawing the Hall of Kings over the game board.
#include <string>

#include "door/run/clean_name.h"
#include "door/exit/data_files.h"
#include "door/io/colour_output.h"
#include "door/io/key_wait.h"
#include "door/io/reading_output.h"
#include "door/io/text_format.h"
#include "door/run/program_exit.h"
#include "records/hall_of_kings.h"
#include "records/panel_frame.h"
#include "records/player_records.h"
#include "records/records_state.h"
#include "records/shared_file_access.h"
#include "platform/text_console.h"

namespace bh {

void drawHallRow(RecordPanels& panels, int i) {
  Screen& screen = panels.wait.screen;
  const HallEntry& e = panels.player.records.hallTable[static_cast<std::size_t>(i)];
  // Entry 1 lands on row 5 and entry 15 on row 19, the last row of the side frame. Two-digit
  // numbers start one column further left, so the full stops line up in column 23.
  int row = i + 4;
  doorGoto(screen, i >= 10 ? 21 : 22, row);
  const std::string name = upperCase(shownToCallers(panels.link, cleanName(e.name.str())));
  codedWrite(screen, "`%" + std::to_string(i) + ". ");
  codedWrite(screen, "`@" + name);
  // Right-aligns the average to end in column 52: "1,037" has five characters and starts in column
  // 48.
  doorGoto(screen, 53 - static_cast<int>(e.average.size()), row);
  const std::string average = shownToCallers(panels.link, cleanName(e.average.str()));
  codedWriteLine(screen, "`%" + average);
  sayWhenReading(screen, std::to_string(i) + ". " + name + ", average " + average + " points a game.");
}

void showHall(RecordPanels& panels) {
  DataFiles& data = panels.player.files;
  RecordsState& records = panels.player.records;
  Screen& screen = panels.wait.screen;
  // The lock is taken before the file is looked for, so the check and the read that follows happen
  // under one hold.
  DataFileLock hall = lockDataFile(data, hallFileName, false);
  if (!hall) stopWithDataFileError(data, hallOpenFailed);
  if (!fileExists(data.files(), hallFileName)) {
    hall.release();
    screen.console().write(hallMissingOnShow);
    screen.console().newLine();
    endProgram(dataFileErrorCode);
  }
  // Ownership of the lock moves into the load, so this function no longer holds it while the panel
  // waits for a key.
  loadHallTableUnder(data, records, std::move(hall));

  doorGoto(screen, 28, 1);
  codedWrite(screen, "`9" + repeated(boxHorizontal, 28));
  drawPanelSidesAndBottom(screen);
  drawPanelTitleBand(screen, "`4K\x03    `*K\x05   `4Hall of Kings   `*K\x06    `4K\x04", "`9");
  sayWhenReading(screen, "Hall of Kings, the last players who reached King:");
  int i = 1;
  // Listing stops at the first empty name or after the last slot. i ends one past the last row
  // drawn, so it is still 1 when the table has no entries.
  for (; i <= hallSize && !records.hallTable[static_cast<std::size_t>(i)].name.empty(); ++i) {
    drawHallRow(panels, i);
  }
  if (i == 1) sayWhenReading(screen, "Nobody has reached King yet.");
  sayWhenReading(screen, "Press <ENTER> To Continue");
  waitOverBoard(panels.wait, records.board);
  // Comes after waitOverBoard, which may have redrawn the board and so moved the cursor.
  placeBoardCursor(records.board, 24, 5);
}

}  // namespace bh
