// The caller's two timers, run by the status update: the inactivity timeout
// and the time limit. Either ends the program with exit code 0.
#pragma once

#include <cstdint>

namespace bh {

struct Context;

// The local colours the status update found, put back before the timeout
// message is written.
void inactivityCheck(Context& ctx, std::uint8_t savedFore, std::uint8_t savedBack);
void timeLimitCheck(Context& ctx);
// Minute of the day, 0..1439, from the clock.
std::uint16_t minuteOfDay(Context& ctx);

}  // namespace bh
