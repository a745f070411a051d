// The ten ranks from Jester to King and the points each needs.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace bh {

// Indexed 1..10 (index 0 unused).
extern const std::array<std::string_view, 11> rankNames;
extern const std::array<std::int32_t, 11> rankThresholds;
int rankOf(std::int32_t total);
// The rank's name without the padding the rank panel lines up with.
std::string_view rankTitle(int rank);

}  // namespace bh
