// The signals a door must survive or obey: SIGPIPE never kills it (a closed
// socket is seen as a lost carrier on the next write); SIGHUP (the line hung
// up), SIGTERM and SIGINT (asked to stop) are remembered and reported by the
// caller's carrier test, or in a local game by the door's waits, so the door
// ends through its normal exit path and the player's record is saved. The
// handler only sets a flag. Installed before the local console's curses
// starts, which then leaves these signals alone instead of ending the
// program from its own handlers. The handler also writes a byte to a pipe,
// so a wait that watches hangUpWakeDescriptor() ends at once, even when the
// signal came just before the wait began.
#pragma once

namespace bh {

void installHangUpSignals();
// A SIGHUP, SIGTERM or SIGINT has arrived since the handlers were installed.
bool hangUpSignalled();
// Readable once such a signal has come (-1 before the handlers are
// installed); what is read from it means nothing.
int hangUpWakeDescriptor();

}  // namespace bh
