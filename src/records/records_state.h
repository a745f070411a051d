// The player's running totals and the in-memory Hall of Kings list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/bounded_text.h"

namespace bh {

inline constexpr int hallSize = 15;
inline constexpr std::size_t storedNameLength = 35;
inline constexpr std::size_t hallAverageLength = 10;

struct HallEntry {
  BoundedText<storedNameLength> name;
  BoundedText<hallAverageLength> average;
};

// The game board the Top 15 and Hall of Kings panels are drawn over belongs
// to the game, which lends the panels these so that they can hand the board
// back without knowing how it is kept or drawn. Left empty, a panel is drawn
// and waited on alone.
struct BoardUnderPanels {
  // The visit is ending: a panel skips its wait and leaves the board as it is.
  std::function<bool()> visitEnding;
  // The board's boxes and message field drawn again over a closed panel.
  std::function<void()> putBack;
  // Where the player's cursor goes once the panel is closed.
  std::function<void(int column, int row)> placeCursor;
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
  BoardUnderPanels board;
};

}  // namespace bh
