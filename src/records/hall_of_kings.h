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

namespace bh {

struct Context;

inline constexpr std::string_view hallFileName = "HofK.dat";
inline constexpr std::size_t hallRecordSize = 47;

inline constexpr std::string_view hallMissingOnShow = "HofK.Dat does not exist!  Exiting at Errorlevel 1!";
inline constexpr std::string_view hallMissing = "HofK.DAT does not exist!  Exiting at Errorlevel 1!";
inline constexpr std::string_view hallOpenFailed = "Error Opening HofK.Dat - Exiting at Errorlevel 1";

struct HallRecord {
  std::string playerName;   // at most 35 characters
  std::string hallAverage;  // at most 10 characters, e.g. "1,037"
};

std::array<std::uint8_t, hallRecordSize> encodeHallRecord(const HallRecord& r);
HallRecord decodeHallRecord(const std::uint8_t* bytes);

// Reads the file into ctx.records.hallTable (at most 15 entries, names upper-cased).
void loadHallTable(Context& ctx);
// Adds the player, with the average of his record as last saved.
void enterHall(Context& ctx);
void showHall(Context& ctx);
void drawHallRow(Context& ctx, int i);
// Empties the in-memory list.
void clearHallTable(Context& ctx);

}  // namespace bh
