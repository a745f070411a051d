// The ASCII control codes the door writes, shows and decodes by name: in the
// text it sends a caller, on the local console and in the bytes that come
// back from a terminal.
#pragma once

#include <cstdint>

namespace bh::ascii {

inline constexpr std::uint8_t bell = 7;
inline constexpr std::uint8_t backspace = 8;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t lineFeed = 10;
inline constexpr std::uint8_t formFeed = 12;
inline constexpr std::uint8_t carriageReturn = 13;
inline constexpr std::uint8_t escape = 27;

}  // namespace bh::ascii
