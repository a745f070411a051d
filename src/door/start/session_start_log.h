// The session log's lines about who is playing, on what link: the start of
// a run and the name a caller gives at logon. The monitor list names the
// link and the player the same way.
#pragma once

#include <string>

namespace bh {

struct DoorInfo;
struct EventLog;
struct LinkOptions;

// The caller's link as the log and the monitor list name it: "local", the
// link option ("fd:3,telnet", "stdio,rlogin") or the COM port.
std::string linkName(const DoorInfo& door, const LinkOptions& link);
// The player as the log and the monitor list name him: first and last name,
// with "[TAG]" before them for a door server's caller from another BBS.
std::string playerName(const DoorInfo& door);

// "start: ..." with the link, the BBS type, the drop file, the player and his minutes.
void logSessionStart(EventLog& log, const DoorInfo& door, const LinkOptions& link);
// "player: NAME", once a caller who was asked his name at logon has given it.
void logCallerNamed(EventLog& log, const DoorInfo& door);

}  // namespace bh
