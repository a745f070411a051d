// Additions to the stored figures (a total, a games count) that stop at the
// field's limits instead of overflowing: an edited or damaged file may hold
// any value, and one more game must never turn a total negative.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace bh {

template <typename T>
T addSaturating(T value, std::int64_t change) {
  const std::int64_t sum = std::int64_t{value} + change;
  return static_cast<T>(
      std::clamp<std::int64_t>(sum, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

}  // namespace bh
