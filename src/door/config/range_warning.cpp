#include "door/config/range_warning.h"

#include <string>

#include "context.h"
#include "platform/text_console.h"

namespace bh {

std::int64_t clampWithWarning(Context& ctx, std::string_view what, std::int64_t value,
                              std::int64_t lo, std::int64_t hi) {
  if (value >= lo && value <= hi) return value;
  std::int64_t used = value < lo ? lo : hi;
  localLine(ctx, "Warning: " + std::string(what) + " " + std::to_string(value) +
                     " is out of range; " + std::to_string(used) + " is used.");
  return used;
}

void localLine(Context& ctx, std::string_view text) {
  ctx.console().write(text);
  ctx.console().newLine();
}

}  // namespace bh
