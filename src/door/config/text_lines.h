// Splitting a text file into the lines the door reads: a line ends at CR LF,
// at LF alone or at CR alone, a missing final line end is fine, and every
// line is cut to 255 characters (the rest of a longer line is skipped).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bh {

inline constexpr std::size_t maxLineLength = 255;

class TextLines {
 public:
  explicit TextLines(std::string_view content);
  // Line n counted from 1; past the end of the file, an empty line.
  const std::string& line(std::size_t n) const;
  std::size_t count() const { return lines_.size(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace bh
