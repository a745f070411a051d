// Giving time away: the multitasker the door runs under, the time slice
// released while a wait has nothing to do, and pauses.
#pragma once

#include <cstdint>

namespace bh {

struct Context;
class InterruptServices;

// 0 none, 1 DESQview, 2 Windows 3.x enhanced, 3 OS/2, 4 Windows NT,
// 5 DOS 5+ (with the /W switch), 6 DOS 5+.
std::uint8_t detectMultitasker(InterruptServices& dos);
void releaseSlice(Context& ctx);
// Waits ms milliseconds with both screens up to date first.
void doorDelay(Context& ctx, int ms);
// Runs the platform's before-wait hooks: the local view is drawn and the
// caller's gathered output is sent.
void flushBeforeWait(Context& ctx);

}  // namespace bh
