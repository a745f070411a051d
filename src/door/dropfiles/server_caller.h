// The caller of a door server (BBS type SERVER): no drop file, the link says
// who he is. An rlogin server user "[TAG]name" is the player name from the
// BBS TAG; any other name the link gives, or one the caller types himself
// when the link names nobody, carries the server's own tag, so it can never
// take a record a BBS vouched for. The minutes are the control file's
// MAXTIME, the caller has ANSI, and the node is the door's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/links/link_caller.h"

namespace bh {

struct DropFileReading;

// How long a caller may take over the rlogin handshake, or a telnet
// caller's side to send its first answer or key.
inline constexpr int handshakeWaitMs = 5000;

// The reader for BBS type SERVER.
void readServerCaller(DropFileReading& reading);

// Waits, within handshakeWaitMs, for the link's handshake to complete (at
// once when the link has none). A handshake that fails, never completes or
// whose caller hangs up ends the door as a lost carrier, logged.
LinkCaller awaitLinkHandshake(DropFileReading& reading);

// Waits, within waitMs, until the caller on the link has shown he is one
// (callerShown); false when the time passed first, caller then holding how
// far the link came. A handshake that fails, or a caller who hangs up
// meanwhile, ends the door as a lost carrier.
bool callerShownWithin(DropFileReading& reading, int waitMs, LinkCaller& caller);

// A caller the wait gave up on: a link that only answered requests by
// itself (web files) ends quietly, as no session; any other ends as a lost
// carrier, the log saying what was missing, and then more.
[[noreturn]] void callerNotShown(DropFileReading& reading, const LinkCaller& caller, std::string_view more);

// Logs why, shows it locally, and ends the door as a lost carrier.
[[noreturn]] void handshakeNotCompleted(DropFileReading& reading, std::string_view why);

// How long a telnet caller's side may take to name its terminal type: two
// round trips for any telnet client; one that is no telnet client at all
// costs this once.
inline constexpr int terminalTypeWaitMs = 1000;

// Waits, within terminalTypeWaitMs, for the terminal type a telnet link
// asked for (at once when it asked nothing); a caller who does not answer,
// or hangs up meanwhile, leaves it unknown.
LinkCaller awaitTerminalType(DropFileReading& reading);

// A name as it is taken from the link: control characters dropped, runs of
// spaces made one, no spaces around it.
std::string cleanLinkName(std::string_view text);

struct ServedName {
  std::string tag;   // "" when the link gave none
  std::string name;  // "" when the link named nobody
};

// Who the handshake names: "[TAG]name" in the server user, else the server
// user, else the client user.
ServedName servedName(const LinkCaller& caller);

}  // namespace bh
