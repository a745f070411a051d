#include "door/start/session_start_log.h"

#include "context.h"
#include "door/config/bbs_types.h"
#include "door/run/session_log.h"

namespace bh {

std::string linkName(const Context& ctx) {
  if (ctx.door.localMode) return "local";
  if (!ctx.link.link.empty()) return describeLink(ctx.link);
  LinkOptions com = ctx.link;
  com.link = LinkAddress();
  return "COM" + std::to_string(ctx.door.comPort) + describeLink(com);
}

std::string playerName(const DoorInfo& door) {
  std::string player = door.userFirstName.str();
  if (!door.userLastName.empty()) player += " " + door.userLastName.str();
  if (!door.callerTag.empty()) player = "[" + door.callerTag.str() + "]" + player;
  return player;
}

void logSessionStart(Context& ctx) {
  const DoorInfo& door = ctx.door;
  // A served caller whom his link does not name is asked after this line;
  // logCallerNamed gives his name then.
  const std::string player = door.askCallerName ? std::string("(asked at logon)") : playerName(door);
  std::string text = "start: link " + linkName(ctx) + ", BBS type " + bbsTypeName(door.bbsType);
  text += ", drop file " + (ctx.sessionLog.dropFile.empty() ? std::string("none") : ctx.sessionLog.dropFile);
  text += ", player " + (player.empty() ? std::string("unknown") : loggedName(player));
  text += ", " + std::to_string(door.minutesLeft) + " minutes";
  logEvent(ctx.eventLog, text);
}

void logCallerNamed(Context& ctx) { logEvent(ctx.eventLog, "player: " + loggedName(playerName(ctx.door))); }

}  // namespace bh
