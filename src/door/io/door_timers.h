// The caller's two timers, run by the status update: the inactivity timeout
// and the time limit. Either ends the program with exit code 0.
#pragma once

#include <cstdint>
#include <optional>

namespace bh {

struct KeyWait;

// The local colours the status update found, put back before the timeout
// message is written.
void inactivityCheck(KeyWait& wait, std::uint8_t savedFore, std::uint8_t savedBack);
void timeLimitCheck(KeyWait& wait);
// Whole seconds from the second now shown on the clock until the first second
// at which the status update has something to do for the timers: one of them
// ends the door, or the inactivity check's midnight reset is due. Looked for
// at most `horizon` seconds ahead; none when nothing is due by then (or the
// status line, and with it both timers, is off). A door nobody watches sleeps
// until then.
std::optional<int> secondsUntilTimersAct(KeyWait& wait, int horizon);
// Minute of the day, 0..1439, from the clock.
std::uint16_t minuteOfDay(KeyWait& wait);

}  // namespace bh
