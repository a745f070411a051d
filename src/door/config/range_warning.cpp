/*
 * Brings a number into a closed range and tells the local screen when that changed it.
 */
#include "door/config/range_warning.h"

#include <string>

#include "door/io/local_writer.h"

namespace bh {

std::int64_t clampWithWarning(Screen& screen, std::string_view what, std::int64_t value, std::int64_t lo,
                              std::int64_t hi) {
  if (value >= lo && value <= hi) return value;
  // With 0..255, 300 becomes 255 and -1 becomes 0.
  std::int64_t used = value < lo ? lo : hi;
  localLine(screen, "Warning: " + std::string(what) + " " + std::to_string(value) + " is out of range; " +
                        std::to_string(used) + " is used.");
  return used;
}

}  // namespace bh
