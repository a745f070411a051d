#include "records/top_board.h"

#include <algorithm>
#include <array>

#include "records/record_file.h"
#include "records/score_file.h"
#include "records/shared_file_access.h"

namespace bh {

namespace {

// A record among the best so far, kept as the file holds it: only the
// winners are read whole (and their names cleaned), once the scan is done.
struct Candidate {
  std::int32_t total;
  std::array<std::uint8_t, scoreRecordSize> bytes;
};

// Keeps the best topBoardRows records: a newcomer goes after every one with
// an equal or higher total, so equal totals stay in file order. Most records
// of a big file fall at the first test.
void rankInto(std::vector<Candidate>& top, const std::uint8_t* record) {
  const std::int32_t total = recordTotal(record);
  if (top.size() == static_cast<std::size_t>(topBoardRows) && total <= top.back().total) return;
  auto at = std::upper_bound(top.begin(), top.end(), total,
                             [](std::int32_t t, const Candidate& c) { return t > c.total; });
  Candidate c{total, {}};
  std::copy_n(record, scoreRecordSize, c.bytes.begin());
  top.insert(at, c);
  if (top.size() > static_cast<std::size_t>(topBoardRows)) top.pop_back();
}

}  // namespace

ScoreTable readScoreTable(DataFiles& data) {
  ScoreTable table;
  sharedFileAccess(data, sharedScoreFile, OpenMode::readOnly, [&](OpenFile& open) { table = rankScoreFile(open); });
  return table;
}

ScoreTable rankScoreFile(OpenFile& file) {
  ScoreTable table;
  std::vector<Candidate> best;
  best.reserve(topBoardRows + 1);
  forEachRecordPiece(file, scoreRecordSize, [&](std::int64_t, const std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) rankInto(best, bytes + i * scoreRecordSize);
    table.count += static_cast<std::int64_t>(n);
    return true;
  });
  for (const Candidate& c : best) {
    ScoreRecord r = decodeScoreRecord(c.bytes.data());
    table.top.push_back(
        ScoreEntry{r.playerName, r.totalPoints, averagePoints(r.totalPoints, r.gamesPlayed), r.gamesPlayed});
  }
  return table;
}

}  // namespace bh
