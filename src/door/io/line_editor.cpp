#include "door/io/line_editor.h"

namespace bh {

namespace {

constexpr std::uint8_t enterKey = 13, backspaceKey = 8, deleteKey = 127;
constexpr std::uint8_t noBreakSpace = 0xFF;  // CP437: blank, yet no space to a name's trimming
constexpr std::string_view rubOut = "\b \b";

}  // namespace

LineEdit editLine(std::string& line, std::size_t maxLength, std::uint8_t key) {
  if (key == enterKey) return {{}, true};
  if (key == backspaceKey || key == deleteKey) {
    if (line.empty()) return {};
    line.pop_back();
    return {rubOut, false};
  }
  if (key < ' ' || key == noBreakSpace || line.size() >= maxLength) return {};
  line.push_back(static_cast<char>(key));
  return {std::string_view(line).substr(line.size() - 1), false};
}

}  // namespace bh
