/*
 * Words the session log's lines about the caller from the door's records and the link options.
 * linkName and playerName return plain text, which nodeHello uses too; the player passes through
 * loggedName only when a log line is built.
 */
#include "door/start/session_start_log.h"

#include "door/config/bbs_types.h"
#include "door/config/door_info.h"
#include "door/run/session_log.h"
#include "platform/links/link_options.h"

namespace bh {

// Local mode wins over a link address, and the address over the COM port.
std::string linkName(const DoorInfo& door, const LinkOptions& link) {
  if (door.localMode) return "local";
  if (!link.link.empty()) return describeLink(link);
  LinkOptions com = link;
  com.link = LinkAddress();
  return "COM" + std::to_string(door.comPort) + describeLink(com);
}

// JOHN, SMITH and the tag ABC give "[ABC]JOHN SMITH"; with all three empty the result is empty,
// which logSessionStart writes as "unknown".
std::string playerName(const DoorInfo& door) {
  std::string player = door.userFirstName.str();
  if (!door.userLastName.empty()) player += " " + door.userLastName.str();
  if (!door.callerTag.empty()) player = "[" + door.callerTag.str() + "]" + player;
  return player;
}

void logSessionStart(EventLog& log, const DoorInfo& door, const LinkOptions& link) {
  // A served caller whom his link does not name is asked after this line;
  // logCallerNamed gives his name then.
  const std::string player = door.askCallerName ? std::string("(asked at logon)") : playerName(door);
  std::string text = "start: link " + linkName(door, link) + ", BBS type " + bbsTypeName(door.bbsType);
  text += ", drop file " + (log.record.dropFile.empty() ? std::string("none") : log.record.dropFile);
  text += ", player " + (player.empty() ? std::string("unknown") : loggedName(player));
  text += ", " + std::to_string(door.minutesLeft) + " minutes";
  logEvent(log, text);
}

void logCallerNamed(EventLog& log, const DoorInfo& door) { logEvent(log, "player: " + loggedName(playerName(door))); }

}  // namespace bh
