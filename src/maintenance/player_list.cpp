#include "maintenance/player_list.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "door/io/text_format.h"
#include "maintenance/player_table.h"
#include "maintenance/tool_run.h"
#include "records/record_file.h"
#include "records/score_file.h"
#include "records/shared_file_access.h"

namespace bh {

namespace {

// The listing is made in pieces of about this size as it is printed.
constexpr std::size_t printPiece = 64 * 1024;

// The score file's records, copied, in the Top 15's order.
struct SortedRecords {
  std::vector<std::uint8_t> records;
  std::vector<std::size_t> order;
  std::size_t next = 0;  // the next of order to list
};

}  // namespace

ToolResult listPlayers(ToolRun& run) {
  // The file is copied under its lock and sorted once the doors may use it again.
  auto sorted = std::make_shared<SortedRecords>();
  std::vector<std::uint8_t>& records = sorted->records;
  sharedFileAccess(run.data, sharedScoreFile, OpenMode::readOnly, [&](OpenFile& file) {
    forEachRecordPiece(file, scoreRecordSize, [&](std::int64_t, const std::uint8_t* bytes, std::size_t n) {
      records.insert(records.end(), bytes, bytes + n * scoreRecordSize);
      return true;
    });
  });
  const std::size_t count = records.size() / scoreRecordSize;
  std::vector<std::size_t>& order = sorted->order;
  order.resize(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto total = [&](std::size_t i) { return recordTotal(records.data() + i * scoreRecordSize); };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return total(a) > total(b); });

  ToolResult result;
  result.out = playerTableHeader();
  result.rest = [sorted] {
    std::string piece;
    const std::size_t count = sorted->order.size();
    while (sorted->next < count && piece.size() < printPiece) {
      const std::size_t i = sorted->order[sorted->next++];
      piece += playerTableRow(static_cast<std::int64_t>(sorted->next),
                              decodeScoreRecord(sorted->records.data() + i * scoreRecordSize));
    }
    if (sorted->next == count) {
      piece += counted(static_cast<std::int64_t>(count), "player", "players") + "\n";
      ++sorted->next;  // said once
    }
    return piece;
  };
  return result;
}

ToolResult showPlayer(ToolRun& run, const std::string& name) {
  const std::string key = typedName(name);
  ScoreRecord found;
  std::int64_t at = -1;
  std::int64_t position = 0;
  sharedFileAccess(run.data, sharedScoreFile, OpenMode::readOnly, [&](OpenFile& file) {
    at = findScoreRecord(file, key, &found);
    if (at < 0) return;
    // His place: after every higher total, and after equal totals earlier in the file.
    position = 1;
    forEachRecordPiece(file, scoreRecordSize, [&](std::int64_t first, const std::uint8_t* bytes, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t t = recordTotal(bytes + i * scoreRecordSize);
        if (t > found.totalPoints || (t == found.totalPoints && first + static_cast<std::int64_t>(i) < at)) ++position;
      }
      return true;
    });
  });
  if (at < 0) return refused("no player " + shownName(key) + " in " + std::string(scoreFileName));
  return ToolResult{toolDone, playerTableHeader() + playerTableRow(position, found), ""};
}

}  // namespace bh
