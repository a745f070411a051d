#include "door/dropfiles/server_caller.h"

#include <algorithm>
#include <cstdint>

#include "context.h"
#include "door/run/clean_name.h"
#include "door/config/control_file.h"
#include "door/dropfiles/drop_file_reading.h"
#include "door/run/program_exit.h"
#include "door/run/session_log.h"
#include "door/io/caller_wait.h"
#include "door/io/colour_output.h"
#include "platform/clock.h"
#include "platform/connection.h"
#include "platform/idle.h"
#include "platform/text_console.h"

namespace bh {

namespace {

constexpr int handshakeSliceMs = 100;
constexpr std::int32_t servedSpeed = 38400;  // the port's speed when the link names none

[[noreturn]] void handshakeNotCompleted(Context& ctx, std::string_view why) {
  logEvent(ctx, why);
  ctx.console().write(why);
  ctx.console().newLine();
  carrierLost(ctx);
}

std::string handshakeName(const Context& ctx) {
  return ctx.link.websocket ? "his web request" : "the rlogin handshake";
}

// The link answered requests by itself (a browser fetched the page or
// xterm.js) and no caller came. A door server's run was then no session
// and leaves nothing in the log (its start is logged only once the caller
// has come); under a BBS the start is logged already, so its end is too.
[[noreturn]] void linkAnsweredAlone(Context& ctx) {
  ctx.platform.connection->flush();
  if (ctx.link.servedCaller)
    ctx.sessionLog.off = true;
  else
    noteEndReason(ctx, EndReason::hangUp);
  endProgram(0);
}

}  // namespace

std::string cleanLinkName(std::string_view text) {
  std::string name;
  for (const unsigned char c : text) {
    if (isControlCharacter(c)) continue;
    if (c == ' ' && (name.empty() || name.back() == ' ')) continue;
    name.push_back(static_cast<char>(c));
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

ServedName servedName(const LinkCaller& caller) {
  ServedName served;
  if (caller.handshake != LinkCaller::Handshake::done) return served;
  std::string_view user = caller.serverUser;
  if (user.starts_with('[')) {
    const auto close = user.find(']');
    if (close != std::string_view::npos) {
      served.tag = cleanTag(user.substr(1, close - 1));
      user.remove_prefix(close + 1);
    }
  }
  served.name = cleanLinkName(user);
  if (served.name.empty() && served.tag.empty()) served.name = cleanLinkName(caller.clientUser);
  return served;
}

LinkCaller awaitLinkHandshake(Context& ctx) {
  Connection* link = ctx.platform.connection;
  if (link == nullptr) return {};
  CallerDeadline deadline(ctx, handshakeWaitMs);
  LinkCaller caller;
  const bool over = waitOnCaller(ctx, deadline, [&] {
    caller = link->linkCaller();
    if (caller.handshake == LinkCaller::Handshake::none || caller.handshake == LinkCaller::Handshake::done)
      return true;
    if (caller.handshake == LinkCaller::Handshake::failed)
      handshakeNotCompleted(ctx, caller.handshakeText.empty() ? "The caller sent no valid rlogin handshake."
                                                              : std::string_view(caller.handshakeText));
    if (!link->connected()) {
      if (caller.handshake == LinkCaller::Handshake::answered) linkAnsweredAlone(ctx);
      handshakeNotCompleted(ctx, "The caller left during " + handshakeName(ctx) + ".");
    }
    return false;
  }, handshakeSliceMs);
  if (!over && caller.handshake == LinkCaller::Handshake::answered) linkAnsweredAlone(ctx);
  if (!over) handshakeNotCompleted(ctx, "The caller did not complete " + handshakeName(ctx) + ".");
  return caller;
}

LinkCaller awaitTerminalType(Context& ctx) {
  Connection* link = ctx.platform.connection;
  if (link == nullptr) return {};
  CallerDeadline deadline(ctx, terminalTypeWaitMs);
  LinkCaller caller;
  waitOnCaller(ctx, deadline, [&] {
    caller = link->linkCaller();
    return caller.terminalQuery != LinkCaller::TerminalQuery::asked || !link->connected();
  }, handshakeSliceMs);
  return caller;
}

void readServerCaller(Context& ctx) {
  DoorInfo& door = ctx.door;
  if (!ctx.link.linkGiven) {
    showStartupError(ctx, "BBS type SERVER needs the caller's link, such as --link=stdio,rlogin");
    endProgram(0);
  }
  door.localMode = false;
  door.comPort = 1;
  door.baudRate = servedSpeed;
  door.graphicsMode = 3;
  door.minutesLeft = static_cast<std::int16_t>(std::min<int>(door.maxMinutes, INT16_MAX));

  // Asked as the link opens, so the answer is in before the first screen.
  ctx.link.servedCaller = true;
  awaitLinkHandshake(ctx);
  const LinkCaller caller = awaitTerminalType(ctx);
  if (caller.speed > 0) door.baudRate = caller.speed;
  const ServedName served = servedName(caller);
  door.callerTag = served.tag.empty() ? door.serverTag.str() : served.tag;
  door.askCallerName = served.name.empty();
  if (!served.name.empty()) setCallerName(ctx, served.name);
}

}  // namespace bh
