// A line typed at the local keyboard, with the console's own editing:
// printable characters are echoed, backspace takes the last one back, ENTER
// ends the line. Control characters and extended keys are ignored.
#pragma once

#include <cstddef>
#include <string>

namespace bh {

struct KeyWait;

inline constexpr std::size_t setupLineLength = 50;  // characters kept of a typed line

std::string readLocalLine(KeyWait& wait, std::size_t maxLength = setupLineLength);

}  // namespace bh
