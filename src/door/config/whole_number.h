// Reading whole numbers out of configuration and drop-file text the way the
// door always has: leading spaces skipped, an optional sign, decimal digits to
// the end of the text. Anything else is "not a number". Values are kept in 64
// bits so a caller can tell an out-of-range number from a bad one; digits
// beyond what fits make the text not a number rather than wrapping.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace bh {

std::optional<std::int64_t> wholeNumber(std::string_view text);
// Hexadecimal digits only (no sign, no prefix), for port addresses.
std::optional<std::int64_t> hexNumber(std::string_view text);

}  // namespace bh
