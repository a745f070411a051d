// Drawing the Top 15 board over the game board.
#include <algorithm>
#include <string>

#include "context.h"
#include "door/run/clean_name.h"
#include "door/io/colour_output.h"
#include "door/io/reading_output.h"
#include "door/io/text_format.h"
#include "records/panel_frame.h"
#include "records/ranks.h"
#include "records/score_file.h"
#include "records/top_board.h"

namespace bh {

namespace {

std::string counted(std::int32_t n, const char* one, const char* many) {
  return intToText(n) + " " + (n == 1 ? one : many);
}

// "1. ANN EXAMPLE, Jester, 18 points in 1 game, average 18."
void sayTopBoard(Context& ctx, const ScoreTable& table) {
  sayLine(ctx.screen, "Brambleholt Top 15, by total points:");
  const std::size_t shown = std::min<std::size_t>(table.top.size(), topBoardRows);
  bool anyone = false;
  for (std::size_t i = 0; i < shown; ++i) {
    const ScoreEntry& e = table.top[i];
    if (e.name.empty()) continue;
    anyone = true;
    sayLine(ctx.screen, std::to_string(i + 1) + ". " + upperCase(cleanName(e.name)) + ", " +
                     std::string(rankTitle(rankOf(e.total))) + ", " +
                     counted(e.total, "point", "points") + " in " + counted(e.games, "game", "games") +
                     ", average " + intToText(e.average) + ".");
  }
  if (!anyone) sayLine(ctx.screen, "No players yet.");
}

}  // namespace

void loadScoreTable(Context& ctx) { showTopBoard(ctx, readScoreTable(ctx)); }

void showTopBoard(Context& ctx, const ScoreTable& table) {
  if (readingMode(ctx.screen)) {
    sayTopBoard(ctx, table);
    if (visitEnding(ctx)) return;
    sayLine(ctx.screen, "Press <ENTER> To Continue");
    waitOverBoard(ctx);
    loadPlayerRecord(ctx);
    return;  // the cursor stays on its slot, where the designed board puts it back
  }
  int savedColumn = ctx.keys.promptColumn;
  int savedRow = ctx.keys.promptRow;

  doorGoto(ctx.screen, 20, 1);
  codedWrite(ctx.screen, "`9" + std::string(1, boxTopLeft) + repeated(boxHorizontal, panelInnerWidth) + boxTopRight);
  drawPanelSidesAndBottom(ctx);
  drawPanelTitleBand(ctx, "`4K\x03 `*K\x05`4   Brambleholt Top 15  `*K\x06 `4K\x04", "`1");
  doorGoto(ctx.screen, 54, 4);
  codedWrite(ctx.screen, "`%AVG");

  int shown = static_cast<int>(std::min<std::size_t>(table.top.size(), topBoardRows));
  for (int i = 1; i <= shown; ++i) {
    const ScoreEntry& e = table.top[static_cast<std::size_t>(i - 1)];
    codedWrite(ctx.screen, "`!");
    if (e.name.empty()) continue;
    int row = i + 4;
    doorGoto(ctx.screen, i >= 10 ? 21 : 22, row);
    codedWrite(ctx.screen, "`%" + std::to_string(i) + ". ");
    codedWrite(ctx.screen, "`@" + upperCase(shownToCallers(ctx.link, cleanName(e.name))));
    doorGoto(ctx.screen, 44, row);
    codedWrite(ctx.screen, "`@ " + std::string(rankNames[static_cast<std::size_t>(rankOf(e.total))]));
    std::string average = intToText(e.average);
    if (average.size() == 1) doorWrite(ctx.screen, "  ");
    if (average.size() == 2) doorWrite(ctx.screen, " ");
    codedWrite(ctx.screen, "`0" + average);
  }
  if (visitEnding(ctx)) return;  // the caller writes its own prompt

  waitOverBoard(ctx);
  loadPlayerRecord(ctx);
  placeBoardCursor(ctx, savedColumn, savedRow);
}

}  // namespace bh
