#include "door/config/range_warning.h"

#include <string>

#include "context.h"
#include "door/io/local_writer.h"
#include "platform/text_console.h"

namespace bh {

std::int64_t clampWithWarning(Context& ctx, std::string_view what, std::int64_t value,
                              std::int64_t lo, std::int64_t hi) {
  if (value >= lo && value <= hi) return value;
  std::int64_t used = value < lo ? lo : hi;
  localLine(ctx.screen, "Warning: " + std::string(what) + " " + std::to_string(value) +
                     " is out of range; " + std::to_string(used) + " is used.");
  return used;
}

}  // namespace bh
