/*
 * Cuts a file's whole text into stored lines in one pass; they are then fetched by a number
 * counted from 1.
 */
#include "door/config/text_lines.h"

#include <algorithm>

namespace bh {

TextLines::TextLines(std::string_view content) {
  std::size_t i = 0;
  while (i < content.size()) {
    std::size_t end = std::min(content.find_first_of("\r\n", i), content.size());
    lines_.emplace_back(content.substr(i, std::min(end - i, maxLineLength)));
    i = end;
    if (i < content.size()) {
      // CR LF is stepped over as one line end; LF CR counts as two and leaves an empty line
      // between.
      bool crLf = content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n';
      i += crLf ? 2 : 1;
    }
  }
}

const std::string& TextLines::line(std::size_t n) const {
  static const std::string empty;
  return n >= 1 && n <= lines_.size() ? lines_[n - 1] : empty;
}

}  // namespace bh
