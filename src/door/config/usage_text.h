// What `brambleholt --help` prints, and the hint after a bad command line.
#pragma once

#include <string_view>

namespace bh {

extern const std::string_view usageText;
// Follows the one line that names an unusable option.
inline constexpr std::string_view usageHint = "brambleholt --help lists the options";

}  // namespace bh
