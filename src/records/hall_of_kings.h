// The Hall of Kings "HofK.dat": the last fifteen players who reached King,
// oldest first, in 47-byte records (name: length byte and 35 characters;
// average text: length byte and 10 characters). A record with an empty name
// is an empty slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/shared_file_access.h"

namespace bh {

class OpenFile;
struct PlayerRecords;
struct RecordPanels;
struct RecordsState;

inline constexpr std::string_view hallFileName = "HofK.dat";
inline constexpr std::size_t hallRecordSize = 47;

inline constexpr std::string_view hallMissingOnShow = "HofK.Dat does not exist!  Exiting at Errorlevel 1!";
inline constexpr std::string_view hallMissing = "HofK.DAT does not exist!  Exiting at Errorlevel 1!";
inline constexpr std::string_view hallOpenFailed = "Error Opening HofK.Dat - Exiting at Errorlevel 1";

// The Hall of Kings as most operations open it, with their messages.
inline constexpr SharedFile sharedHallFile{hallFileName, hallRecordSize, hallMissing, hallOpenFailed};

struct HallRecord {
  std::string playerName;   // at most 35 characters
  std::string hallAverage;  // at most 10 characters, e.g. "1,037"
};

std::array<std::uint8_t, hallRecordSize> encodeHallRecord(const HallRecord& r);
HallRecord decodeHallRecord(const std::uint8_t* bytes);

// Reads the file into records.hallTable (at most 15 entries, names upper-cased).
void loadHallTable(DataFiles& data, RecordsState& records);
// The same, under the Hall file's lock the caller has taken.
void loadHallTableUnder(DataFiles& data, RecordsState& records, DataFileLock hall);
// Adds the player, with the average of his record as last saved.
void enterHall(PlayerRecords& player);
// Adds newcomer to the open Hall file as enterHall adds a new King: into the
// first empty slot, else at the end, else (fifteen there) the oldest leaves.
// records.hallTable is left holding the file as it was before.
void addHallRecord(RecordsState& records, OpenFile& file, const HallRecord& newcomer);
// The average points per game as the Hall keeps it ("1,037", at most 10 characters).
std::string hallAverageOf(std::int32_t totalPoints, std::int16_t gamesPlayed);
void showHall(RecordPanels& panels);
void drawHallRow(RecordPanels& panels, int i);
// Empties the in-memory list.
void clearHallTable(RecordsState& records);

}  // namespace bh
