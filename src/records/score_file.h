// The shared score file "BHScores.dat": one 42-byte record per player, in the
// order players first came, with no header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/shared_file_access.h"

namespace bh {

struct PlayerRecords;

inline constexpr std::string_view scoreFileName = "BHScores.dat";
inline constexpr std::size_t scoreRecordSize = 42;

// Bytes 0-35 the name (length byte, 35 characters), 36-39 totalPoints,
// 40-41 gamesPlayed, little-endian.
struct ScoreRecord {
  std::string playerName;  // at most 35 characters
  std::int32_t totalPoints = 0;
  std::int16_t gamesPlayed = 0;
};

std::array<std::uint8_t, scoreRecordSize> encodeScoreRecord(const ScoreRecord& r);
ScoreRecord decodeScoreRecord(const std::uint8_t* bytes);

// totalPoints per game, truncated toward zero; no games count as one. Held
// in 32 bits (the one quotient that does not fit, from an edited file, is
// cut to the largest).
std::int32_t averagePoints(std::int32_t totalPoints, std::int16_t gamesPlayed);

// The caller's first name, a space and the last name, letters a-z upper-cased;
// a door server's caller has "[TAG]" before his name (and no space after a
// one-word name).
std::string playerKey(const PlayerRecords& player);
// Whether a stored name is the key's: names are compared upper-cased (CP437's
// letters, not only ASCII's), on at most the 35 characters a record keeps,
// trailing spaces dropped (a one-word name is stored with the space its
// empty last name leaves).
bool matchesPlayerKey(std::string_view storedName, std::string_view key);
// The key as matchesPlayerKey compares it: upper-cased, its first 35
// characters, no trailing spaces.
std::string matchingKey(std::string_view key);
// The same test on a record where it lies in the file (name field first):
// the stored name as decodeScoreRecord would read it (control characters
// dropped) against a matchingKey, with nothing copied, so that a scan cleans
// only the record it finds.
bool recordMatches(const std::uint8_t* record, std::string_view matchingKey);
// totalPoints of a record where it lies in the file.
std::int32_t recordTotal(const std::uint8_t* record);
// The index of the key's first record in the open score file, or -1; found
// (when given) gets the record.
std::int64_t findScoreRecord(OpenFile& file, std::string_view key, ScoreRecord* found);

// Messages: "missing" as most operations word it, and as loadPlayerRecord does.
inline constexpr std::string_view scoresMissing = "BHScores.Dat does not exist!  Exiting at Errorlevel 1!";
inline constexpr std::string_view scoresMissingOnLoad = "BHScores.DAT does not exist!  Exiting at Errorlevel 1!";
inline constexpr std::string_view scoresOpenFailed = "Error Opening BHScores.Dat - Exiting at Errorlevel 1";

// The score file as most operations open it, with their messages.
inline constexpr SharedFile sharedScoreFile{scoreFileName, scoreRecordSize, scoresMissing, scoresOpenFailed};

void prepareScoreFiles(PlayerRecords& player);
void addPlayerIfMissing(PlayerRecords& player);
// Sets playerTotal and playerGames from the player's record (unchanged when
// there is none).
void loadPlayerRecord(PlayerRecords& player);
// Writes the player's record; nothing when there is none. Once the record has
// been loaded, what playerTotal and playerGames gained (or lost) since it was
// last read or written is added to the figures the file holds now, and both
// take the result: another node's save in between is kept, not overwritten.
void savePlayerRecord(PlayerRecords& player);
// The player's record as the file holds it now.
std::optional<ScoreRecord> readPlayerRecord(PlayerRecords& player, std::string_view missingMessage);

}  // namespace bh
