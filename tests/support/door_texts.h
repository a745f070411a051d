// Texts of the door's own screens that the whole-program tests wait for.
#pragma once

namespace bh {

// The title screen's last line, where the door waits for the caller's ENTER.
inline constexpr const char* titlePrompt = "Press <ENTER> To Continue";
// The legend of the board's Hall of Kings panel: the first board is up.
inline constexpr const char* boardLegend = "Hall Of Kings";

}  // namespace bh
