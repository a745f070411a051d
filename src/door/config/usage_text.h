// What `brambleholt --help` prints, and the hint after a bad command line.
#pragma once

#include <string>
#include <string_view>

namespace bh {

// What the program's other commands bring to the help: their lines under
// "Usage:", their section after the door's options, and their examples.
struct CommandUsage {
  std::string_view synopsis;
  std::string_view section;
  std::string_view examples;
};

// The door's usage text with the other commands' parts in their places.
std::string usageText(const CommandUsage& others);
// Follows the one line that names an unusable option.
inline constexpr std::string_view usageHint = "brambleholt --help lists the options";

}  // namespace bh
