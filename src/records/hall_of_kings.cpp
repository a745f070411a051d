#include "records/hall_of_kings.h"

#include <vector>

#include "context.h"
#include "door/run/clean_name.h"
#include "door/run/program_exit.h"
#include "door/io/text_format.h"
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
std::string hallAverageText(Context& ctx) {
  std::int32_t total = ctx.records.playerTotal;
  std::int16_t games = ctx.records.playerGames;
  if (auto r = readPlayerRecord(ctx, scoresMissingOnLoad)) {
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

void clearHallTable(Context& ctx) { ctx.records.hallTable.fill(HallEntry{}); }

namespace {

void fillHallTable(Context& ctx, OpenFile& file) {
  clearHallTable(ctx);
  forEachRecord(file, hallRecordSize, [&](std::int64_t index, const std::uint8_t* bytes) {
    if (index >= hallSize) return false;  // a longer file, written by other means: the rest is not listed
    HallRecord r = decodeHallRecord(bytes);
    auto& entry = ctx.records.hallTable[static_cast<std::size_t>(index) + 1];
    entry.name = upperCase(r.playerName);
    entry.average = r.hallAverage;
    return true;
  });
}

}  // namespace

void loadHallTable(Context& ctx) { loadHallTableUnder(ctx, DataFileLock{}); }

void loadHallTableUnder(Context& ctx, DataFileLock hall) {
  clearHallTable(ctx);
  sharedFileAccess(ctx, std::move(hall), hallFile(hallMissing), OpenMode::readOnly,
                   [&](OpenFile& file) { fillHallTable(ctx, file); });
}

void enterHall(Context& ctx) {
  // The table is read, rotated and written under one hold of the lock: two
  // Kings crowned at the same moment on two nodes must not both rotate the
  // same old table, the later write dropping the earlier King. The score
  // file is read inside it (locks are only ever nested Hall, then scores).
  sharedFileAccess(ctx, hallFile(hallMissing), OpenMode::readWrite, [&](OpenFile& file) {
    addHallRecord(ctx, file, HallRecord{playerKey(ctx), hallAverageText(ctx)});
  });
}

void addHallRecord(Context& ctx, OpenFile& file, const HallRecord& newcomer) {
  fillHallTable(ctx, file);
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
      const auto& e = ctx.records.hallTable[static_cast<std::size_t>(i)];
      auto bytes = encodeHallRecord(HallRecord{e.name.str(), e.average.str()});
      writeRecord(file, hallRecordSize, at++, bytes.data());
    }
    writeRecord(file, hallRecordSize, at, newBytes.data());
    if (!file.truncate(hallSize * static_cast<std::int64_t>(hallRecordSize))) raiseRunTimeFailure(writeFailureCode);
  }
}

}  // namespace bh
