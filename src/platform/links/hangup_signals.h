// The signals a door with a caller must survive or obey: SIGPIPE never kills
// it (a closed socket is seen as a lost carrier on the next write); SIGHUP
// (the line hung up) and SIGTERM (asked to stop) are remembered and reported
// by the caller's carrier test, so the door ends through its normal exit path
// and the player's record is saved. The handler only sets a flag.
#pragma once

namespace bh {

void installHangUpSignals();
// A SIGHUP or SIGTERM has arrived since the handlers were installed.
bool hangUpSignalled();

}  // namespace bh
