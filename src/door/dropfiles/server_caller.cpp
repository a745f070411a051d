/*
 * Fills the door record from what the live connection reports about its caller. readServerCaller
 * sets defaults, waits for the handshake, then for the terminal type, and takes speed, tag and
 * name from the last snapshot. The waits call linkCaller() again and again through waitOnCaller
 * until a condition holds or the deadline passes. A failed handshake or an early hang-up is not
 * returned to the code that waits for the handshake: it ends the program from inside the wait.
 */
#include "door/dropfiles/server_caller.h"

#include <algorithm>
#include <cstdint>

#include "door/dropfiles/drop_files.h"
#include "door/run/clean_name.h"
#include "door/config/control_file.h"
#include "door/config/startup_notices.h"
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

std::string handshakeName(const DropFileReading& reading) {
  return reading.link.websocket ? "his web request" : "the rlogin handshake";
}

// The link answered requests by itself (a browser fetched the page or
// xterm.js) and no caller came. A door server's run was then no session
// and leaves nothing in the log (its start is logged only once the caller
// has come); under a BBS the start is logged already, so its end is too.
[[noreturn]] void linkAnsweredAlone(DropFileReading& reading) {
  reading.connectionSlot->flush();
  // readServerCaller sets servedCaller before its first wait, so a door server's run is already
  // marked when this test is reached.
  if (reading.link.servedCaller)
    reading.sessionLog().off = true;
  else
    noteEndReason(reading.sessionLog(), EndReason::hangUp);
  endProgram(0);
}

// Waits within deadline until shown(caller) holds for what the link has
// taken in; a failed handshake or a hang-up ends the door.
bool waitForLinkCaller(DropFileReading& reading, CallerDeadline& deadline, bool (*shown)(const LinkCaller&), LinkCaller& caller) {
  // Used without a null test, so whoever calls this must have checked connectionSlot first, as
  // both callers do.
  Connection* link = reading.connectionSlot;
  return waitOnCaller(reading.keyWait, deadline, [&] {
    caller = link->linkCaller();
    // Tested before the failure and hang-up checks, so a caller who has shown himself and then
    // dropped the line still counts as shown. The snapshot stays in caller even when the time runs
    // out, and callerNotShown words its message from it.
    if (shown(caller)) return true;
    if (caller.handshake == LinkCaller::Handshake::failed)
      handshakeNotCompleted(reading, caller.handshakeText.empty() ? "The caller sent no valid rlogin handshake."
                                                              : std::string_view(caller.handshakeText));
    if (!link->connected()) {
      if (caller.handshake == LinkCaller::Handshake::answered) linkAnsweredAlone(reading);
      handshakeNotCompleted(reading, caller.handshake == LinkCaller::Handshake::none
                                     ? std::string("The caller left before his side sent anything.")
                                     : "The caller left during " + handshakeName(reading) + ".");
    }
    return false;
  }, handshakeSliceMs);
}

bool handshakeOver(const LinkCaller& caller) {
  return caller.handshake == LinkCaller::Handshake::none || caller.handshake == LinkCaller::Handshake::done;
}

}  // namespace

void handshakeNotCompleted(DropFileReading& reading, std::string_view why) {
  logEvent(reading.eventLog, why);
  reading.console().write(why);
  reading.console().newLine();
  carrierLost(reading.screen);
}

std::string notShownText(const DropFileReading& reading, const LinkCaller& caller) {
  return caller.handshake == LinkCaller::Handshake::none ? "The caller's side sent nothing."
                                                         : "The caller did not complete " + handshakeName(reading) + ".";
}

void callerNotShown(DropFileReading& reading, const LinkCaller& caller, std::string_view more) {
  if (caller.handshake == LinkCaller::Handshake::answered) linkAnsweredAlone(reading);
  handshakeNotCompleted(reading, notShownText(reading, caller) + std::string(more));
}

bool callerShownWithin(DropFileReading& reading, int waitMs, LinkCaller& caller) {
  // With no connection there is nobody to wait for: the answer is true and caller is left as it
  // was passed in.
  if (reading.connectionSlot == nullptr) return true;
  CallerDeadline deadline(reading.clock(), waitMs);
  return waitForLinkCaller(reading, deadline, callerShown, caller);
}

std::string cleanLinkName(std::string_view text) {
  std::string name;
  for (const unsigned char c : text) {
    // Control characters go before the space test, so two spaces with one between them still
    // become a single space. At most one trailing space can then be left for the loop below.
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
    // "[ABC]Ann Lee" has its bracket at 4: the tag is cut from the three characters "ABC" and the
    // name from "Ann Lee". Without a closing bracket the whole text, "[" included, is the name.
    const auto close = user.find(']');
    if (close != std::string_view::npos) {
      served.tag = cleanTag(user.substr(1, close - 1));
      user.remove_prefix(close + 1);
    }
  }
  served.name = cleanLinkName(user);
  // The client user stands in only when the server user gave neither tag nor name. "[ABC]" alone
  // keeps its tag and an empty name, and the caller is then asked for his name.
  if (served.name.empty() && served.tag.empty()) served.name = cleanLinkName(caller.clientUser);
  return served;
}

LinkCaller awaitLinkHandshake(DropFileReading& reading) {
  if (reading.connectionSlot == nullptr) return {};
  CallerDeadline deadline(reading.clock(), handshakeWaitMs);
  LinkCaller caller;
  if (!waitForLinkCaller(reading, deadline, handshakeOver, caller)) callerNotShown(reading, caller, "");
  return caller;
}

LinkCaller awaitTerminalType(DropFileReading& reading) {
  Connection* link = reading.connectionSlot;
  if (link == nullptr) return {};
  CallerDeadline deadline(reading.clock(), terminalTypeWaitMs);
  LinkCaller caller;
  waitOnCaller(reading.keyWait, deadline, [&] {
    caller = link->linkCaller();
    // A hang-up only stops this wait; it does not end the door as waitForLinkCaller does. The
    // wait's result is ignored because the last snapshot is returned either way.
    return caller.terminalQuery != LinkCaller::TerminalQuery::asked || !link->connected();
  }, handshakeSliceMs);
  return caller;
}

void readServerCaller(DropFileReading& reading) {
  DoorInfo& door = reading.door;
  if (!reading.link.linkGiven) {
    reading.startupNotices.failure("BBS type SERVER needs the caller's link, such as --link=stdio,rlogin");
    endProgram(0);
  }
  door.localMode = false;
  door.comPort = 1;
  door.baudRate = servedSpeed;
  door.graphicsMode = 3;
  // Capped before the cast, since 40000 minutes would otherwise turn into -25536 in 16 bits.
  door.minutesLeft = static_cast<std::int16_t>(std::min<int>(door.maxMinutes, INT16_MAX));

  // Asked as the link opens, so the answer is in before the first screen.
  reading.link.servedCaller = true;
  // Called for its waiting and for ending the door on failure; the snapshot used below is the
  // later one from awaitTerminalType.
  awaitLinkHandshake(reading);
  const LinkCaller caller = awaitTerminalType(reading);
  if (caller.speed > 0) door.baudRate = caller.speed;
  const ServedName served = servedName(caller);
  door.callerTag = served.tag.empty() ? door.serverTag.str() : served.tag;
  door.askCallerName = served.name.empty();
  if (!served.name.empty()) setCallerName(reading.door, served.name);
}

}  // namespace bh
