#include "door/start/caller_terminal.h"

#include <string>

#include "door/start/door_starting.h"
#include "door/run/session_log.h"
#include "door/dropfiles/server_caller.h"
#include "door/config/long_options.h"
#include "door/start/terminal_decisions.h"
#include "door/start/terminal_types.h"
#include "door/start/charset_probe.h"
#include "door/start/door_start.h"
#include "platform/connection.h"

namespace bh {

namespace {

constexpr std::uint8_t graphicsRip = 5;

// Whether the caller's terminal speaks RIP, and how that was found, for the log.
std::string decideRip(DoorStarting& run, const TerminalKind& kind) {
  DoorInfo& door = run.door;
  const LinkOptions& link = run.link;
  if (door.graphicsMode == graphicsRip) return "RIP from the drop file";
  if (door.callersNeverRip) return "RIP probe skipped (NORIP)";
  // Nothing is drawn for a screen reader, and the query would leave the
  // terminal drawing black on black with no colour of the door's after it.
  if (door.screenReader) return "RIP probe skipped (the screen-reader mode)";
  // A sysop naming UTF-8 has modern terminals, which never answer the query.
  if (link.charsetChosen && !link.charsetAuto && link.utf8) return "RIP probe skipped (--charset=utf8)";
  if (link.servedCaller && kind.known && !kind.mayBeRip) return "RIP probe skipped (the type cannot answer it)";
  // A browser's terminal that names no type is played with at once.
  if (link.websocket && !kind.known) return "RIP probe skipped (a web terminal)";
  if (detectRip(run)) {
    door.graphicsMode = graphicsRip;
    return "RIP probe: RIP";
  }
  return "RIP probe: not RIP";
}

void useCharset(DoorStarting& run, bool utf8) {
  run.link.utf8 = utf8;
  if (run.connection() != nullptr) run.connection()->useUtf8(utf8);
}

// The character set, and why, for the log.
std::string decideCharset(DoorStarting& run, const TerminalKind& kind) {
  const LinkOptions link = callerLinkOptions(run.link, run.door);
  const CharsetChoice choice = chooseCharset(link, kind);
  const char* name = choice.utf8 ? "UTF-8" : "CP437";
  switch (choice.way) {
    case CharsetWay::named:
      return std::string(name) + (choice.utf8 ? ", --charset=utf8" : ", --charset=cp437");
    case CharsetWay::terminalType:
      useCharset(run, choice.utf8);
      return std::string(name) + ", as the terminal type says";
    case CharsetWay::cp437Default:
      return "CP437, the default";
    case CharsetWay::webTerminal:
      useCharset(run, true);
      return "UTF-8, a web terminal";
    case CharsetWay::probe:
      break;
  }
  const std::string why = link.charsetAuto ? " (--charset=auto)" : " (the terminal type does not say)";
  switch (probeCharset(run.keyWait, run.link)) {
    case CharsetAnswer::utf8:
      return "UTF-8, the probe's answer" + why;
    case CharsetAnswer::cp437:
      return "CP437, the probe's answer" + why;
    case CharsetAnswer::none:
      break;
  }
  return "CP437, no answer to the probe" + why;
}

}  // namespace

void probeCallerTerminal(DoorStarting& run) {
  DoorInfo& door = run.door;
  if (door.localMode) {
    if (door.localRipRequested) door.graphicsMode = graphicsRip;
    return;
  }
  // Every telnet link asked as it opened; a served caller's answer is in already.
  const LinkCaller caller = awaitTerminalType(run.reading);
  const TerminalKind kind = terminalKind(caller.terminal);
  const std::string rip = decideRip(run, kind);
  const std::string charset = decideCharset(run, kind);
  const std::string type = caller.terminal.empty() ? "no terminal type" : "terminal type \"" + caller.terminal + "\"";
  logEvent(run.eventLog, "terminal: " + type + "; " + rip + "; " + charset);
}

}  // namespace bh
