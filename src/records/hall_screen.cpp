// Drawing the Hall of Kings over the game board.
#include <string>

#include "context.h"
#include "door/run/clean_name.h"
#include "door/exit/data_files.h"
#include "door/io/colour_output.h"
#include "door/io/reading_output.h"
#include "door/io/text_format.h"
#include "door/run/program_exit.h"
#include "records/hall_of_kings.h"
#include "records/panel_frame.h"
#include "records/records_state.h"
#include "records/shared_file_access.h"
#include "platform/text_console.h"

namespace bh {

void drawHallRow(Context& ctx, int i) {
  const HallEntry& e = ctx.records.hallTable[static_cast<std::size_t>(i)];
  int row = i + 4;
  doorGoto(ctx.screen, i >= 10 ? 21 : 22, row);
  const std::string name = upperCase(shownToCallers(ctx.link, cleanName(e.name.str())));
  codedWrite(ctx.screen, "`%" + std::to_string(i) + ". ");
  codedWrite(ctx.screen, "`@" + name);
  doorGoto(ctx.screen, 53 - static_cast<int>(e.average.size()), row);
  const std::string average = shownToCallers(ctx.link, cleanName(e.average.str()));
  codedWriteLine(ctx.screen, "`%" + average);
  sayWhenReading(ctx.screen, std::to_string(i) + ". " + name + ", average " + average + " points a game.");
}

void showHall(Context& ctx) {
  DataFileLock hall = lockDataFile(ctx.dataFiles, hallFileName, false);
  if (!hall) stopWithDataFileError(ctx, hallOpenFailed);
  if (!fileExists(ctx.files(), hallFileName)) {
    hall.release();
    ctx.console().write(hallMissingOnShow);
    ctx.console().newLine();
    endProgram(dataFileErrorCode);
  }
  loadHallTableUnder(ctx, std::move(hall));

  doorGoto(ctx.screen, 28, 1);
  codedWrite(ctx.screen, "`9" + repeated(boxHorizontal, 28));
  drawPanelSidesAndBottom(ctx);
  drawPanelTitleBand(ctx, "`4K\x03    `*K\x05   `4Hall of Kings   `*K\x06    `4K\x04", "`9");
  sayWhenReading(ctx.screen, "Hall of Kings, the last players who reached King:");
  int i = 1;
  for (; i <= hallSize && !ctx.records.hallTable[static_cast<std::size_t>(i)].name.empty(); ++i) {
    drawHallRow(ctx, i);
  }
  if (i == 1) sayWhenReading(ctx.screen, "Nobody has reached King yet.");
  sayWhenReading(ctx.screen, "Press <ENTER> To Continue");
  waitOverBoard(ctx);
  placeBoardCursor(ctx, 24, 5);
}

}  // namespace bh
