// The prompt under the title and under each page of the instructions,
// centred on the 80-column screen.
#pragma once

#include <string_view>

namespace bh {

inline constexpr int screenWidth = 80;
inline constexpr std::string_view pressEnter = "`$Press <ENTER> To Continue";

}  // namespace bh
