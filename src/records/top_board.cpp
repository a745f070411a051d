#include "records/top_board.h"

#include <algorithm>

#include "records/record_file.h"
#include "records/score_file.h"
#include "records/shared_file_access.h"

namespace bh {

namespace {

// Keeps the best topBoardRows entries: a newcomer goes after every entry with
// an equal or higher total, so equal totals stay in file order.
void rankInto(std::vector<ScoreEntry>& top, ScoreEntry entry) {
  if (top.size() == static_cast<std::size_t>(topBoardRows) && entry.total <= top.back().total) return;
  auto at = std::upper_bound(top.begin(), top.end(), entry.total,
                             [](std::int32_t total, const ScoreEntry& e) { return total > e.total; });
  top.insert(at, std::move(entry));
  if (top.size() > static_cast<std::size_t>(topBoardRows)) top.pop_back();
}

}  // namespace

ScoreTable readScoreTable(Context& ctx) {
  ScoreTable table;
  SharedFile file{scoreFileName, scoreRecordSize, scoresMissing, scoresOpenFailed};
  sharedFileAccess(ctx, file, OpenMode::readOnly, [&](OpenFile& open) {
    forEachRecord(open, scoreRecordSize, [&](std::int64_t, const std::uint8_t* bytes) {
      ScoreRecord r = decodeScoreRecord(bytes);
      ++table.count;
      rankInto(table.top, ScoreEntry{r.playerName, r.totalPoints, averagePoints(r.totalPoints, r.gamesPlayed)});
      return true;
    });
  });
  return table;
}

}  // namespace bh
