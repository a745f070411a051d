#include "records/score_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "door/run/clean_name.h"
#include "platform/cp437.h"
#include "door/exit/data_files.h"
#include "door/run/program_exit.h"
#include "records/hall_of_kings.h"
#include "records/player_records.h"
#include "records/record_file.h"
#include "records/saturating.h"
#include "records/records_state.h"

namespace bh {

namespace {

// The name field is a length byte and 35 characters, so the total starts at 36; its 4 bytes put
// the games count at 40, and 2 more end the record at 42. Existing files depend on these offsets.
constexpr std::size_t nameOffset = 0;
constexpr std::size_t totalOffset = 36;
constexpr std::size_t gamesOffset = 40;
// Failing to create a missing file: access denied.
constexpr int createFailure = 5;

// Changes only a-z; other bytes, including those above 127, stay as they are whatever the locale.
char upperAscii(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperAscii(static_cast<unsigned char>(c));
  return out;
}

SharedFile scoreFile(std::string_view missingMessage) {
  return SharedFile{scoreFileName, scoreRecordSize, missingMessage, scoresOpenFailed};
}

ScoreRecord newPlayer(const PlayerRecords& player) { return ScoreRecord{playerKey(player), 0, 0}; }

// Under the file's lock; a failure is noted on its way out.
void createFile(DataFiles& data, std::string_view name, const std::uint8_t* record, std::size_t size) {
  try {
    auto file = data.files().open(name, OpenMode::create);
    if (!file) raiseRunTimeFailure(createFailure);
    writeRecord(*file, size, 0, record);
  } catch (const RunTimeFailure& failure) {
    noteDataFileFailure(data.log, name, failure);
    throw;
  }
}

}  // namespace

std::array<std::uint8_t, scoreRecordSize> encodeScoreRecord(const ScoreRecord& r) {
  std::array<std::uint8_t, scoreRecordSize> b{};
  putField(b.data() + nameOffset, storedNameLength, r.playerName);
  putInt32(b.data() + totalOffset, r.totalPoints);
  putInt16(b.data() + gamesOffset, r.gamesPlayed);
  return b;
}

ScoreRecord decodeScoreRecord(const std::uint8_t* bytes) {
  return ScoreRecord{cleanName(readField(bytes + nameOffset, storedNameLength)), readInt32(bytes + totalOffset),
                     readInt16(bytes + gamesOffset)};
}

std::int32_t averagePoints(std::int32_t totalPoints, std::int16_t gamesPlayed) {
  std::int64_t games = gamesPlayed == 0 ? 1 : gamesPlayed;
  // Divided in 64 bits because -2147483648 / -1 is 2147483648, one more than 32 bits hold; the
  // next line cuts it to 2147483647.
  std::int64_t average = std::int64_t{totalPoints} / games;
  return static_cast<std::int32_t>(std::min<std::int64_t>(average, INT32_MAX));
}

std::string playerKey(const PlayerRecords& player) {
  if (player.callerTag.empty()) return upperAscii(cleanName(player.firstName + " " + player.lastName));
  // A served caller: his BBS's tag before his name, a handle without a last
  // name kept whole; matching looks at the first 35 characters, so the same
  // caller always finds the same record however long his name.
  std::string name = player.firstName;
  if (!player.lastName.empty()) name += " " + player.lastName;
  return upperAscii(cleanName("[" + player.callerTag + "]" + name));
}

bool matchesPlayerKey(std::string_view storedName, std::string_view key) {
  return matchingKey(storedName) == matchingKey(key);
}

std::string matchingKey(std::string_view key) {
  std::string out = upperCp437(key.substr(0, storedNameLength));
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

bool recordMatches(const std::uint8_t* record, std::string_view key) {
  const std::size_t length = std::min<std::size_t>(record[nameOffset], storedNameLength);
  const std::uint8_t* name = record + nameOffset + 1;
  std::size_t at = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (isControlCharacter(name[i])) continue;
    if (at == key.size()) {
      if (name[i] == ' ') continue;  // trailing spaces: a one-word name keeps the one before its empty last name
      return false;
    }
    if (upperCp437(name[i]) != static_cast<std::uint8_t>(key[at])) return false;
    ++at;
  }
  return at == key.size();
}

std::int32_t recordTotal(const std::uint8_t* record) { return readInt32(record + totalOffset); }

std::int64_t findScoreRecord(OpenFile& file, std::string_view key, ScoreRecord* found) {
  const std::string wanted = matchingKey(key);
  std::int64_t at = -1;
  forEachRecordPiece(file, scoreRecordSize, [&](std::int64_t first, const std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t* record = bytes + i * scoreRecordSize;
      if (!recordMatches(record, wanted)) continue;
      at = first + static_cast<std::int64_t>(i);
      if (found) *found = decodeScoreRecord(record);
      // Stops at the first match, so a later duplicate of the name is neither read nor updated.
      return false;
    }
    return true;
  });
  return at;
}

namespace {

// As addPlayerIfMissing, under the score file's lock given (or one taken here).
void addPlayerUnder(PlayerRecords& player, DataFileLock scores) {
  std::string key = playerKey(player);
  sharedFileAccess(player.files, std::move(scores), scoreFile(scoresMissing), OpenMode::readWrite, [&](OpenFile& file) {
    if (findScoreRecord(file, key, nullptr) >= 0) return;
    auto record = encodeScoreRecord(newPlayer(player));
    // After the last whole record: a damaged tail is written over, not grown.
    writeRecord(file, scoreRecordSize, recordCount(file, scoreRecordSize), record.data());
  });
}

}  // namespace

void prepareScoreFiles(PlayerRecords& player) {
  DataFiles& data = player.files;
  // Whether the file is missing is decided under its lock: nodes starting
  // together must not each create it anew.
  {
    DataFileLock scores = lockDataFile(data, scoreFileName, false);
    if (!scores) stopWithDataFileError(data, scoresOpenFailed);
    if (const std::string kind = data.files().notAFile(scoreFileName); !kind.empty()) {
      scores.release();
      refuseNotAFile(data, scoreFileName, kind, scoresOpenFailed);
    }
    if (fileExists(data.files(), scoreFileName)) {
      addPlayerUnder(player, std::move(scores));
    } else {
      auto record = encodeScoreRecord(newPlayer(player));
      createFile(data, scoreFileName, record.data(), scoreRecordSize);
    }
  }
  DataFileLock hall = lockDataFile(data, hallFileName, false);
  if (!hall) stopWithDataFileError(data, hallOpenFailed);
  if (const std::string kind = data.files().notAFile(hallFileName); !kind.empty()) {
    hall.release();
    refuseNotAFile(data, hallFileName, kind, hallOpenFailed);
  }
  if (!fileExists(data.files(), hallFileName)) {
    std::array<std::uint8_t, hallRecordSize> emptySlot{};
    createFile(data, hallFileName, emptySlot.data(), hallRecordSize);
  }
}

void addPlayerIfMissing(PlayerRecords& player) { addPlayerUnder(player, DataFileLock{}); }

void loadPlayerRecord(PlayerRecords& player) {
  RecordsState& rs = player.records;
  if (auto r = readPlayerRecord(player, scoresMissingOnLoad)) {
    rs.playerTotal = r->totalPoints;
    rs.playerGames = r->gamesPlayed;
  }
  rs.recordTotal = rs.playerTotal;
  rs.recordGames = rs.playerGames;
  rs.recordLoaded = true;
}

std::optional<ScoreRecord> readPlayerRecord(PlayerRecords& player, std::string_view missingMessage) {
  std::string key = playerKey(player);
  std::optional<ScoreRecord> result;
  sharedFileAccess(player.files, scoreFile(missingMessage), OpenMode::readOnly, [&](OpenFile& file) {
    ScoreRecord r;
    if (findScoreRecord(file, key, &r) >= 0) result = r;
  });
  return result;
}

void savePlayerRecord(PlayerRecords& player) {
  std::string key = playerKey(player);
  sharedFileAccess(player.files, scoreFile(scoresMissing), OpenMode::readWrite, [&](OpenFile& file) {
    ScoreRecord stored;
    std::int64_t at = findScoreRecord(file, key, &stored);
    RecordsState& rs = player.records;
    if (at < 0 && !rs.recordLoaded) return;  // nothing of this run's to save
    ScoreRecord saved{key, rs.playerTotal, rs.playerGames};
    if (rs.recordLoaded) {
      std::int64_t gainedPoints = std::int64_t{rs.playerTotal} - rs.recordTotal;
      std::int64_t gainedGames = std::int64_t{rs.playerGames} - rs.recordGames;
      if (at < 0) {
        // The record went while he played (a new season, a removal, a
        // rename): what he scored since goes into a new one, as at a first
        // visit, which starts from nothing and so holds no less. One who
        // has played nothing since is not made again.
        if (gainedGames <= 0 && gainedPoints <= 0) return;
        stored = newPlayer(player);
        gainedPoints = std::max<std::int64_t>(gainedPoints, 0);
        gainedGames = std::max<std::int64_t>(gainedGames, 0);
        // After the last whole record: a damaged tail is written over, not grown.
        at = recordCount(file, scoreRecordSize);
      }
      saved.totalPoints = addSaturating<std::int32_t>(stored.totalPoints, gainedPoints);
      saved.gamesPlayed = addSaturating<std::int16_t>(stored.gamesPlayed, gainedGames);
    }
    auto record = encodeScoreRecord(saved);
    writeRecord(file, scoreRecordSize, at, record.data());
    rs.playerTotal = rs.recordTotal = saved.totalPoints;
    rs.playerGames = rs.recordGames = saved.gamesPlayed;
  });
}

}  // namespace bh
