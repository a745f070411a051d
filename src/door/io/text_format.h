// Small text routines used all over: centring colour-coded text, removing
// colour codes, numbers with thousands separators, upper-casing. Every result
// is at most 255 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bh {

// The mark of a colour code: it and the character after it choose a colour.
inline constexpr char colourCodeMark = '`';

std::string centreText(std::string_view text, int width);
std::string stripColourCodes(std::string_view text);
std::string intToText(std::int32_t n);
std::string upperCase(std::string_view text);

}  // namespace bh
