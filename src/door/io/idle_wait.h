// Giving time away: the multitasker the door runs under, the time slice
// released while a wait has nothing to do, the sleep of a key wait, and
// pauses.
#pragma once

#include <cstdint>

namespace bh {

struct KeyWait;
class InterruptServices;

// 0 none, 1 DESQview, 2 Windows 3.x enhanced, 3 OS/2, 4 Windows NT,
// 5 DOS 5+ (with the /W switch), 6 DOS 5+.
std::uint8_t detectMultitasker(InterruptServices& dos);
// The multitasker's own call for giving time away. It does not wait: on this
// platform the processor is given away by the waits themselves.
void releaseSlice(KeyWait& wait);
// Both screens brought up to date, then one sleep until input may have
// arrived or the clock reaches its next second, when the status line's time
// field changes and the timers are due. Where nobody would see the field
// change, the sleep lasts to the second the timers act at instead (at most
// 40 s; a monitor that attaches wakes it). True when a new second has come.
bool sleepUntilNews(KeyWait& wait);
// Waits ms milliseconds; the wake sources (a monitor) are served meanwhile.
void pauseFor(KeyWait& wait, int ms);
// Waits ms milliseconds with both screens up to date first.
void doorDelay(KeyWait& wait, int ms);
// A stop the platform was asked for (a signal) ends the door through its
// normal way out, exit code 0: the record is saved, the terminal given back.
// Waits that no caller's carrier watches (a local game, the local logon, a
// lock wait) look here.
void endIfStopRequested(KeyWait& wait);
// A pause that only lets a message on the local screen be read: made when
// the sysop has a screen, skipped (with both sides up to date all the same)
// when the door runs without one.
void readingPause(KeyWait& wait, int ms);
// Runs the platform's before-wait hooks: the local view is drawn and the
// caller's gathered output is sent.
void flushBeforeWait(KeyWait& wait);

}  // namespace bh
