// The one line editor of the door's typed answers (a logon's name, on the
// local keyboard or the caller's): printable characters are taken up to a
// length, backspace or delete takes the last one back, ENTER ends the line;
// every other control character does nothing. Cursor keys never reach it:
// the caller's come through the cursor-key decoder with the arrows dropped,
// the local keyboard's are extended keys, which the local logon skips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bh {

struct LineEdit {
  std::string_view echo;  // what the typist's screen is sent for the key
  bool done = false;      // ENTER: the line is complete
};

// Applies one key to line, which holds at most maxLength characters.
LineEdit editLine(std::string& line, std::size_t maxLength, std::uint8_t key);

}  // namespace bh
