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

struct Context;
class OpenFile;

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

// Reads the file into ctx.records.hallTable (at most 15 entries, names upper-cased).
void loadHallTable(Context& ctx);
// The same, under the Hall file's lock the caller has taken.
void loadHallTableUnder(Context& ctx, DataFileLock hall);
// Adds the player, with the average of his record as last saved.
void enterHall(Context& ctx);
// Adds newcomer to the open Hall file as enterHall adds a new King: into the
// first empty slot, else at the end, else (fifteen there) the oldest leaves.
void addHallRecord(Context& ctx, OpenFile& file, const HallRecord& newcomer);
// The average points per game as the Hall keeps it ("1,037", at most 10 characters).
std::string hallAverageOf(std::int32_t totalPoints, std::int16_t gamesPlayed);
void showHall(Context& ctx);
void drawHallRow(Context& ctx, int i);
// Empties the in-memory list.
void clearHallTable(Context& ctx);

}  // namespace bh
