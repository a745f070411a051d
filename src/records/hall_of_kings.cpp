#include "records/hall_of_kings.h"

#include <vector>

#include "door/run/clean_name.h"
#include "door/run/program_exit.h"
#include "door/io/text_format.h"
#include "records/player_records.h"
#include "records/record_file.h"
#include "records/records_state.h"
#include "records/score_file.h"
#include "records/shared_file_access.h"

namespace bh {

namespace {

constexpr std::size_t averageOffset = 36;

SharedFile hallFile(std::string_view missingMessage) {
  return SharedFile{hallFileName, hallRecordSize, missingMessage, hallOpenFailed};
}

// The average points per game of the player's record as last saved; a record
// with no games gives its total, and a player without a record the run's figures.
std::string hallAverageText(PlayerRecords& player) {
  std::int32_t total = player.records.playerTotal;
  std::int16_t games = player.records.playerGames;
  if (auto r = readPlayerRecord(player, scoresMissingOnLoad)) {
    total = r->totalPoints;
    games = r->gamesPlayed;
  }
  return hallAverageOf(total, games);
}

}  // namespace

std::string hallAverageOf(std::int32_t totalPoints, std::int16_t gamesPlayed) {
  return intToText(averagePoints(totalPoints, gamesPlayed)).substr(0, hallAverageLength);
}

std::array<std::uint8_t, hallRecordSize> encodeHallRecord(const HallRecord& r) {
  std::array<std::uint8_t, hallRecordSize> b{};
  putField(b.data(), storedNameLength, r.playerName);
  putField(b.data() + averageOffset, hallAverageLength, r.hallAverage);
  return b;
}

HallRecord decodeHallRecord(const std::uint8_t* bytes) {
  return HallRecord{cleanName(readField(bytes, storedNameLength)),
                    cleanName(readField(bytes + averageOffset, hallAverageLength))};
}

void clearHallTable(RecordsState& records) { records.hallTable.fill(HallEntry{}); }

namespace {

void fillHallTable(RecordsState& records, OpenFile& file) {
  clearHallTable(records);
  forEachRecord(file, hallRecordSize, [&](std::int64_t index, const std::uint8_t* bytes) {
    if (index >= hallSize) return false;  // a longer file, written by other means: the rest is not listed
    HallRecord r = decodeHallRecord(bytes);
    auto& entry = records.hallTable[static_cast<std::size_t>(index) + 1];
    entry.name = upperCase(r.playerName);
    entry.average = r.hallAverage;
    return true;
  });
}

}  // namespace

void loadHallTable(DataFiles& data, RecordsState& records) { loadHallTableUnder(data, records, DataFileLock{}); }

void loadHallTableUnder(DataFiles& data, RecordsState& records, DataFileLock hall) {
  clearHallTable(records);
  sharedFileAccess(data, std::move(hall), hallFile(hallMissing), OpenMode::readOnly,
                   [&](OpenFile& file) { fillHallTable(records, file); });
}

void enterHall(PlayerRecords& player) {
  // The table is read, rotated and written under one hold of the lock: two
  // Kings crowned at the same moment on two nodes must not both rotate the
  // same old table, the later write dropping the earlier King. The score
  // file is read inside it (locks are only ever nested Hall, then scores).
  sharedFileAccess(player.files, hallFile(hallMissing), OpenMode::readWrite, [&](OpenFile& file) {
    addHallRecord(player.records, file, HallRecord{playerKey(player), hallAverageText(player)});
  });
}

void addHallRecord(RecordsState& records, OpenFile& file, const HallRecord& newcomer) {
  fillHallTable(records, file);
  auto newBytes = encodeHallRecord(newcomer);
  std::int64_t count = 0;
  std::int64_t emptySlot = -1;
  forEachRecord(file, hallRecordSize, [&](std::int64_t index, const std::uint8_t* bytes) {
    ++count;
    if (bytes[0] != 0) return true;
    emptySlot = index;
    return false;
  });
  if (emptySlot >= 0) {
    writeRecord(file, hallRecordSize, emptySlot, newBytes.data());
  } else if (count < hallSize) {
    writeRecord(file, hallRecordSize, count, newBytes.data());
  } else {
    // Full: the oldest leaves and the newcomer is fifteenth.
    std::int64_t at = 0;
    for (int i = 2; i <= hallSize; ++i) {
      const auto& e = records.hallTable[static_cast<std::size_t>(i)];
      auto bytes = encodeHallRecord(HallRecord{e.name.str(), e.average.str()});
      writeRecord(file, hallRecordSize, at++, bytes.data());
    }
    writeRecord(file, hallRecordSize, at, newBytes.data());
    if (!file.truncate(hallSize * static_cast<std::int64_t>(hallRecordSize))) raiseRunTimeFailure(writeFailureCode);
  }
}

}  // namespace bh
