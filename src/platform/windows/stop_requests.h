// The Windows side of hangup_signals.h: what asks the door to stop. Ctrl-C,
// Ctrl-Break, the console window closed, the user logging off and the
// machine shutting down all come to the console's control handler, which
// only records the request and sets an event; the door's waits include the
// event, see the request and end through the normal way out. For a close,
// logoff or shutdown Windows ends the process once the handler returns, so
// the handler holds until the door has gone out that way (or Windows' own
// time is up).
#pragma once

namespace bh::win {

// Set once a stop has been asked for (a manual-reset event; a HANDLE).
void* stopEvent();

}  // namespace bh::win
