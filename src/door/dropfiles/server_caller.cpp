#include "door/dropfiles/server_caller.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "context.h"
#include "door/run/clean_name.h"
#include "door/config/control_file.h"
#include "door/dropfiles/drop_file_reading.h"
#include "door/run/program_exit.h"
#include "door/run/session_log.h"
#include "door/io/colour_output.h"
#include "platform/clock.h"
#include "platform/connection.h"
#include "platform/idle.h"
#include "platform/text_console.h"

namespace bh {

namespace {

constexpr int handshakeSliceMs = 100;
constexpr std::int32_t servedSpeed = 38400;  // the port's speed when the link names none

enum class Match { exact, prefix, suffix };

struct TerminalCharset {
  std::string_view name;
  Match match;
  bool utf8;
};

// First match wins; names are compared in lower case.
constexpr std::array<TerminalCharset, 12> terminalCharsets{{
    {"ansi-bbs", Match::exact, false},
    {"ansi", Match::exact, false},
    {"pc-ansi", Match::exact, false},
    {"cp437", Match::exact, false},
    {"syncterm", Match::exact, false},
    {"-256color", Match::suffix, true},
    {"xterm", Match::prefix, true},
    {"linux", Match::exact, true},
    {"screen", Match::prefix, true},
    {"tmux", Match::prefix, true},
    {"rxvt", Match::prefix, true},
    {"utf8", Match::suffix, true},
}};

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool matches(const TerminalCharset& t, std::string_view name) {
  switch (t.match) {
    case Match::exact:
      return name == t.name;
    case Match::prefix:
      return name.starts_with(t.name);
    case Match::suffix:
      return name.ends_with(t.name);
  }
  return false;
}

[[noreturn]] void handshakeNotCompleted(Context& ctx, std::string_view why) {
  logEvent(ctx, why);
  ctx.console().write(why);
  ctx.console().newLine();
  carrierLost(ctx);
}

void pickCharset(Context& ctx, Connection& link, const LinkCaller& caller) {
  if (ctx.link.charsetChosen) return;
  if (const auto utf8 = terminalWantsUtf8(caller.terminal)) {
    ctx.link.utf8 = *utf8;
    link.useUtf8(*utf8);
  }
}

}  // namespace

std::optional<bool> terminalWantsUtf8(std::string_view terminal) {
  const std::string name = lowerAscii(terminal);
  for (const auto& t : terminalCharsets)
    if (matches(t, name)) return t.utf8;
  return std::nullopt;
}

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
  const std::uint64_t start = ctx.clock().microseconds();
  const std::uint64_t bound = std::uint64_t{handshakeWaitMs} * 1000;
  for (;;) {
    LinkCaller caller = link->linkCaller();
    if (caller.handshake == LinkCaller::Handshake::none) return caller;
    if (caller.handshake == LinkCaller::Handshake::done) {
      pickCharset(ctx, *link, caller);
      return caller;
    }
    if (caller.handshake == LinkCaller::Handshake::failed)
      handshakeNotCompleted(ctx, "The caller's rlogin handshake was not one.");
    if (!link->connected()) handshakeNotCompleted(ctx, "The caller left during the rlogin handshake.");
    if (ctx.clock().microseconds() - start >= bound)
      handshakeNotCompleted(ctx, "The caller did not complete the rlogin handshake.");
    if (ctx.platform.idle != nullptr) ctx.platform.idle->waitForInput(handshakeSliceMs);
  }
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

  const LinkCaller caller = awaitLinkHandshake(ctx);
  if (caller.speed > 0) door.baudRate = caller.speed;
  const ServedName served = servedName(caller);
  door.callerTag = served.tag.empty() ? door.serverTag.str() : served.tag;
  door.askCallerName = served.name.empty();
  if (!served.name.empty()) setCallerName(ctx, served.name);
}

}  // namespace bh
