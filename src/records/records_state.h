// The player's running totals and the in-memory Hall of Kings list.
#pragma once

#include <cstdint>

namespace bh {

struct RecordsState {
  std::int32_t playerTotal = 0;
  std::int16_t playerGames = 0;
};

}  // namespace bh
