// The Top 15 board: every player in the score file ranked by total points,
// the fifteen best drawn over the game board.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bh {

class OpenFile;
struct DataFiles;
struct RecordPanels;

inline constexpr int topBoardRows = 15;

struct ScoreEntry {
  std::string name;
  std::int32_t total = 0;
  std::int32_t average = 0;
  std::int16_t games = 0;
};

struct ScoreTable {
  // The best entries, highest total first; equal totals in file order.
  std::vector<ScoreEntry> top;
  std::int64_t count = 0;  // records read
};

// Ranks every record of the score file in one pass, under its lock.
ScoreTable readScoreTable(DataFiles& data);
// The same on the score file opened by the caller, who holds its lock.
ScoreTable rankScoreFile(OpenFile& file);
// Reads, ranks and draws the board; while the visit is ending it returns
// without waiting for ENTER.
void loadScoreTable(RecordPanels& panels);
void showTopBoard(RecordPanels& panels, const ScoreTable& table);

}  // namespace bh
