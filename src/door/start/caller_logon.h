// A served caller whom his link does not name (a telnet caller of a door
// server) gives his name on his own screen, in the local logon's box and
// words, mirrored on the local console. Nobody typing for two minutes ends
// the door, and so does a logon still not done three minutes after the name
// was first asked for (a key now and then holds no node for ever); so does
// a hang-up.
#pragma once

namespace bh {

struct DoorStarting;

inline constexpr int callerLogonWaitMs = 120000;
inline constexpr int callerLogonLimitMs = 180000;
// Asked first where the control file says SCREENREADER ASK; an answer
// beginning with Y turns the screen-reader mode on.
inline constexpr const char* screenReaderQuestion =
    "Do you use a screen reader? Type Y and ENTER for plain lines, or ENTER alone:";

void askCallerName(DoorStarting& run);

}  // namespace bh
