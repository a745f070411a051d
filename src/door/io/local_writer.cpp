// Colour-coded text on the local console alone: the codes pick one of the
// sixteen text colours; no caller, no terminal sequences.
#include "door/io/local_writer.h"

#include <algorithm>
#include <array>

#include "door/io/screen.h"
#include "door/io/text_format.h"
#include "platform/bounded_text.h"
#include "platform/text_console.h"

namespace bh {

namespace {

struct LocalCode {
  char code;
  std::uint8_t colour;
};
constexpr std::array<LocalCode, 15> localCodes = {{
    {'1', 1}, {'2', 2}, {'3', 3}, {'4', 4}, {'5', 5}, {'6', 6}, {'7', 7}, {'8', 8},
    {'9', 9}, {'0', 10}, {'!', 11}, {'@', 12}, {'#', 13}, {'$', 14}, {'%', 15},
}};

void writeCoded(Screen& screen, std::string_view text) {
  TextConsole& con = screen.console();
  text = text.substr(0, maxTextLength);
  for (auto p = text.find(colourCodeMark); p != std::string_view::npos; p = text.find(colourCodeMark)) {
    con.write(text.substr(0, p));
    if (p + 1 < text.size()) {
      for (const auto& c : localCodes) {
        if (c.code == text[p + 1]) con.setForeground(c.colour);
      }
    }
    // A backtick at the very end goes alone.
    text = text.substr(std::min(p + 2, text.size()));
  }
  con.write(text);
}

}  // namespace

void localCodedWrite(Screen& screen, std::string_view text) { writeCoded(screen, text); }

void localCodedWriteLine(Screen& screen, std::string_view text) {
  writeCoded(screen, text);
  screen.console().newLine();
}

void localLine(Screen& screen, std::string_view text) {
  screen.console().write(text);
  screen.console().newLine();
}

}  // namespace bh
