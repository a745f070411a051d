// Drawing the Top 15 board over the game board.
#include <algorithm>
#include <string>

#include "door/run/clean_name.h"
#include "door/io/colour_output.h"
#include "door/io/key_wait.h"
#include "door/io/reading_output.h"
#include "door/io/text_format.h"
#include "records/panel_frame.h"
#include "records/player_records.h"
#include "records/ranks.h"
#include "records/records_state.h"
#include "records/score_file.h"
#include "records/top_board.h"

namespace bh {

namespace {

std::string counted(std::int32_t n, const char* one, const char* many) {
  return intToText(n) + " " + (n == 1 ? one : many);
}

// "1. ANN EXAMPLE, Jester, 18 points in 1 game, average 18."
void sayTopBoard(Screen& screen, const ScoreTable& table) {
  sayLine(screen, "Brambleholt Top 15, by total points:");
  // A table handed in with more than fifteen entries is cut here; a shorter one is said whole.
  const std::size_t shown = std::min<std::size_t>(table.top.size(), topBoardRows);
  bool anyone = false;
  for (std::size_t i = 0; i < shown; ++i) {
    const ScoreEntry& e = table.top[i];
    // The number comes from the place in the table, so a blank name in third place leaves the list
    // going from 2 to 4. A table of blank names alone still ends in "No players yet."
    if (e.name.empty()) continue;
    anyone = true;
    sayLine(screen, std::to_string(i + 1) + ". " + upperCase(cleanName(e.name)) + ", " +
                     std::string(rankTitle(rankOf(e.total))) + ", " +
                     counted(e.total, "point", "points") + " in " + counted(e.games, "game", "games") +
                     ", average " + intToText(e.average) + ".");
  }
  if (!anyone) sayLine(screen, "No players yet.");
}

}  // namespace

// The table is a finished copy by the time drawing starts: the score file's lock has been let go,
// so other nodes are not held up while the player reads.
void loadScoreTable(RecordPanels& panels) { showTopBoard(panels, readScoreTable(panels.player.files)); }

void showTopBoard(RecordPanels& panels, const ScoreTable& table) {
  Screen& screen = panels.wait.screen;
  const BoardUnderPanels& board = panels.player.records.board;
  if (readingMode(screen)) {
    sayTopBoard(screen, table);
    if (visitEnding(board)) return;
    sayLine(screen, "Press <ENTER> To Continue");
    waitOverBoard(panels.wait, board);
    // Takes in what another node saved meanwhile. The file's figures replace the running totals
    // and become the base for the next save, so gains must be saved before the board is shown.
    loadPlayerRecord(panels.player);
    return;  // the cursor stays on its slot, where the designed board puts it back
  }
  // Read before anything is drawn or waited on, to give the cursor its place back at the end.
  int savedColumn = panels.wait.keys.promptColumn;
  int savedRow = panels.wait.keys.promptRow;

  doorGoto(screen, 20, 1);
  codedWrite(screen, "`9" + std::string(1, boxTopLeft) + repeated(boxHorizontal, panelInnerWidth) + boxTopRight);
  drawPanelSidesAndBottom(screen);
  drawPanelTitleBand(screen, "`4K\x03 `*K\x05`4   Brambleholt Top 15  `*K\x06 `4K\x04", "`1");
  doorGoto(screen, 54, 4);
  codedWrite(screen, "`%AVG");

  int shown = static_cast<int>(std::min<std::size_t>(table.top.size(), topBoardRows));
  for (int i = 1; i <= shown; ++i) {
    const ScoreEntry& e = table.top[static_cast<std::size_t>(i - 1)];
    codedWrite(screen, "`!");
    if (e.name.empty()) continue;
    int row = i + 4;
    // Ranks 10 to 15 start one column further left, so the full stops line up in column 23; the
    // rows run from 5 to 19.
    doorGoto(screen, i >= 10 ? 21 : 22, row);
    codedWrite(screen, "`%" + std::to_string(i) + ". ");
    codedWrite(screen, "`@" + upperCase(shownToCallers(panels.link, cleanName(e.name))));
    doorGoto(screen, 44, row);
    codedWrite(screen, "`@ " + std::string(rankNames[static_cast<std::size_t>(rankOf(e.total))]));
    std::string average = intToText(e.average);
    // Right-aligns the average in three columns: 7 gets two spaces, 42 one and 100 none. A longer
    // one runs on to the right.
    if (average.size() == 1) doorWrite(screen, "  ");
    if (average.size() == 2) doorWrite(screen, " ");
    codedWrite(screen, "`0" + average);
  }
  if (visitEnding(board)) return;  // the caller writes its own prompt

  waitOverBoard(panels.wait, board);
  loadPlayerRecord(panels.player);
  placeBoardCursor(board, savedColumn, savedRow);
}

}  // namespace bh
