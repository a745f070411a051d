// Values from outside files that do not fit the field they go into are
// brought into its range, and the sysop is told once per value on the local
// screen; the door goes on.
#pragma once

#include <cstdint>
#include <string_view>

namespace bh {

struct Screen;

// value clamped into lo..hi; a warning names what and the value when it moved.
std::int64_t clampWithWarning(Screen& screen, std::string_view what, std::int64_t value,
                              std::int64_t lo, std::int64_t hi);

}  // namespace bh
