/*
 * Edits the line and picks the matching echo one key at a time, keeping no state between calls.
 */
#include "door/io/line_editor.h"

#include "platform/keyboard.h"

namespace bh {

namespace {

constexpr std::uint8_t noBreakSpace = 0xFF;  // CP437: blank, yet no space to a name's trimming
// Backspace only moves the cursor, so a space blanks the character.
constexpr std::string_view rubOut = "\b \b";

}  // namespace

LineEdit editLine(std::string& line, std::size_t maxLength, std::uint8_t key) {
  if (key == key::enter) return {{}, true};
  if (key == key::backspace || key == key::del) {
    if (line.empty()) return {};
    line.pop_back();
    return {rubOut, false};
  }
  if (key < ' ' || key == noBreakSpace || line.size() >= maxLength) return {};
  line.push_back(static_cast<char>(key));
  // This echo views line's own last byte: use it before line changes or is destroyed.
  return {std::string_view(line).substr(line.size() - 1), false};
}

}  // namespace bh
