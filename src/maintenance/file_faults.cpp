/*
 * Finds faults in the raw bytes of the score and hall files, without touching a file itself. Both
 * entry points split the bytes into whole records plus a tail and note faults by record index, and
 * one record may have several. Score records are also grouped by matching key to find players
 * stored more than once. The wording of a fault, and whether it can be mended, come from one
 * table.
 */
#include "maintenance/file_faults.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <utility>

#include "door/run/clean_name.h"
#include "records/hall_of_kings.h"
#include "records/record_file.h"
#include "records/records_state.h"
#include "records/score_file.h"

namespace bh {

namespace {

// A won game, the most one game scores: a total above this many points a
// game was not played.
constexpr std::int64_t mostPointsAGame = 500;
// The name before it takes a length byte and 35 characters, bytes 0 to 35, so the average's length
// byte is at 36.
constexpr std::size_t hallAverageOffset = 36;

// A Fault value needs a row here, because faultInfo() uses its search result unchecked. The texts
// spell out the limits 35, 10 and 500, so they must change along with the constants.
constexpr std::array<FaultInfo, 9> faultTable{{
    {Fault::nameTooLong, "the name's length byte is over 35", true},
    {Fault::nameControls, "the name holds control characters", true},
    {Fault::emptyRecord, "an empty record: no name, no points, no games", true},
    {Fault::emptyNameWithPoints, "no name, but points or games: whose they are is not known", false},
    {Fault::totalBelowZero, "the total is below 0", false},
    {Fault::gamesBelowZero, "the games are below 0", false},
    {Fault::morePointsThanGames, "more points than its games can score (500 a game)", false},
    {Fault::averageTooLong, "the average's length byte is over 10", true},
    {Fault::averageControls, "the average holds control characters", true},
}};

// The length byte may itself be damaged, so it is capped: 200 in a field of 35 scans 35 characters
// and stays inside the field.
bool holdsControls(const std::uint8_t* field, std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(field[0], capacity);
  return std::any_of(field + 1, field + 1 + length, isControlCharacter);
}

const std::uint8_t* recordAt(std::string_view bytes, std::size_t size, std::int64_t i) {
  return reinterpret_cast<const std::uint8_t*>(bytes.data()) + static_cast<std::size_t>(i) * size;
}

// With records of 50 bytes, 130 bytes give 2 records and a tail of 30.
FileFaults wholeRecords(std::string_view bytes, std::size_t size) {
  FileFaults f;
  f.records = static_cast<std::int64_t>(bytes.size() / size);
  f.tailBytes = static_cast<std::int64_t>(bytes.size() % size);
  return f;
}

// Groups of records with one key, each in file order, by the first's position.
std::vector<std::vector<std::int64_t>> sameKeys(std::string_view bytes, std::int64_t count) {
  // Keys are hashed and sorted, and only records whose hashes meet are compared whole.
  std::vector<std::pair<std::size_t, std::int64_t>> hashes;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::uint8_t* r = recordAt(bytes, scoreRecordSize, i);
    if (r[0] == 0) continue;
    hashes.emplace_back(std::hash<std::string>{}(recordKey(r)), i);
  }
  // Pairs sort by hash, then by index, which brings equal hashes together and keeps file order
  // within them.
  std::sort(hashes.begin(), hashes.end());
  std::vector<std::vector<std::int64_t>> groups;
  for (std::size_t from = 0; from < hashes.size();) {
    std::size_t to = from + 1;
    while (to < hashes.size() && hashes[to].first == hashes[from].first) ++to;
    if (to - from > 1) {
      // Equal hashes do not prove equal keys. If records 0, 4 and 7 share a hash but 4 has another
      // key, the map splits them and the group is 0 and 7.
      std::map<std::string, std::vector<std::int64_t>> byKey;
      for (std::size_t k = from; k < to; ++k) {
        byKey[recordKey(recordAt(bytes, scoreRecordSize, hashes[k].second))].push_back(hashes[k].second);
      }
      for (auto& [key, indexes] : byKey) {
        // A name with a nonzero length can still give an empty key; such records are not taken for
        // the same player.
        if (indexes.size() > 1 && !key.empty()) groups.push_back(std::move(indexes));
      }
    }
    from = to;
  }
  // The groups were found in hash order. Sorting compares first indexes, which differ because a
  // record belongs to one group at most.
  std::sort(groups.begin(), groups.end());
  return groups;
}

}  // namespace

const FaultInfo& faultInfo(Fault fault) {
  return *std::find_if(faultTable.begin(), faultTable.end(), [&](const FaultInfo& i) { return i.fault == fault; });
}

// Decodes the score layout, so it must be given a score record.
std::string recordKey(const std::uint8_t* record) { return matchingKey(decodeScoreRecord(record).playerName); }

FileFaults scoreFileFaults(std::string_view bytes) {
  FileFaults f = wholeRecords(bytes, scoreRecordSize);
  for (std::int64_t i = 0; i < f.records; ++i) {
    const std::uint8_t* bytesAt = recordAt(bytes, scoreRecordSize, i);
    const ScoreRecord r = decodeScoreRecord(bytesAt);
    const auto add = [&](Fault fault) { f.faults.push_back(RecordFault{i, fault}); };
    if (bytesAt[0] > storedNameLength) add(Fault::nameTooLong);
    if (holdsControls(bytesAt, storedNameLength)) add(Fault::nameControls);
    // A nameless record with a total of -5 and 0 games is emptyNameWithPoints, and the next test
    // adds totalBelowZero.
    if (r.playerName.empty()) add(r.totalPoints == 0 && r.gamesPlayed == 0 ? Fault::emptyRecord : Fault::emptyNameWithPoints);
    if (r.totalPoints < 0) add(Fault::totalBelowZero);
    if (r.gamesPlayed < 0) add(Fault::gamesBelowZero);
    // Three games allow 1500 points, so 1501 is a fault. Negative games count as 0, which makes a
    // total above 0 a fault there too.
    if (r.totalPoints > mostPointsAGame * std::max<std::int64_t>(r.gamesPlayed, 0)) add(Fault::morePointsThanGames);
  }
  f.duplicates = sameKeys(bytes, f.records);
  return f;
}

// Duplicates stay empty for this file: the same name may stand in several hall records without a
// finding.
FileFaults hallFileFaults(std::string_view bytes) {
  FileFaults f = wholeRecords(bytes, hallRecordSize);
  for (std::int64_t i = 0; i < f.records; ++i) {
    const std::uint8_t* r = recordAt(bytes, hallRecordSize, i);
    const auto add = [&](Fault fault) { f.faults.push_back(RecordFault{i, fault}); };
    if (r[0] > storedNameLength) add(Fault::nameTooLong);
    if (holdsControls(r, storedNameLength)) add(Fault::nameControls);
    if (r[hallAverageOffset] > hallAverageLength) add(Fault::averageTooLong);
    if (holdsControls(r + hallAverageOffset, hallAverageLength)) add(Fault::averageControls);
  }
  return f;
}

}  // namespace bh
