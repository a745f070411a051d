// The player's running totals, the in-memory Hall of Kings list, and the
// kernel locks this run holds on the shared data files.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/bounded_text.h"

namespace bh {

class FileLock;

inline constexpr int hallSize = 15;
inline constexpr std::size_t storedNameLength = 35;
inline constexpr std::size_t hallAverageLength = 10;

struct HallEntry {
  BoundedText<storedNameLength> name;
  BoundedText<hallAverageLength> average;
};

struct RecordsState {
  std::int32_t playerTotal = 0;
  std::int16_t playerGames = 0;
  // Set once the player's record has been read: only then does the save at
  // the end of the run hold the player's real figures.
  bool recordLoaded = false;
  // The record's figures as this run last read or wrote them. A save adds
  // what changed since to what the file holds then, so that a player playing
  // on two nodes at once keeps the points of both.
  std::int32_t recordTotal = 0;
  std::int16_t recordGames = 0;
  // Entries 1..15 (index 0 unused).
  std::array<HallEntry, hallSize + 1> hallTable{};
  // Lock file name (upper case) -> the kernel lock held on it.
  std::map<std::string, std::shared_ptr<FileLock>> heldLocks;
};

}  // namespace bh
