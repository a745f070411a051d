// DOOR32.SYS: the comm type and handle the BBS hands over, the caller's real
// name, security, minutes and emulation. Where this program runs under a BBS
// on Linux, the handle is an inherited descriptor: the caller's socket
// (telnet, type 2) or line (type 1), which becomes the link unless the
// command line named one.
#include "door/dropfiles/door32_drop_file.h"

#include <array>
#include <optional>
#include <string>

#include "door/dropfiles/drop_files.h"
#include "door/dropfiles/drop_file_reading.h"
#include "door/config/startup_notices.h"
#include "door/config/range_warning.h"
#include "door/io/local_writer.h"
#include "door/run/program_exit.h"
#include "door/run/session_log.h"
#include "door/config/whole_number.h"
#include "platform/links/handle_kind.h"

namespace bh {

namespace {

enum CommType : int { commLocal = 0, commSerial = 1, commTelnet = 2 };

// Line 10, the emulation, to graphicsMode: ASCII, ANSI, AVATAR, RIP, MAX.
constexpr std::array<std::uint8_t, 5> graphicsByEmulation{1, 3, 3, 5, 3};

// The BBS runs the door on standard input and output instead.
void takeStandardIo(DropFileReading& reading) {
  reading.link.link = "stdio";
  reading.link.telnetChosen = false;
}

// What an unusable handle is, for the start-up failure that names it.
std::string handleFault(const std::string& line, std::optional<std::int64_t> number, HandleKind kind, int commType) {
  const std::string handle = "DOOR32.SYS handle " + (line.empty() ? std::string("(empty)") : line);
  if (!number.has_value()) return handle + " is not a number";
  const char* wanted = commType == commTelnet ? "a socket" : "a serial port";
  switch (kind) {
    case HandleKind::notOpen: return handle + " is not an open handle";
    case HandleKind::terminal: return handle + " is not " + wanted + ": it is a console or another character device";
    default: return handle + " is not " + wanted + ": it is a file or a pipe";
  }
}

void takeHandle(DropFileReading& reading, int commType, const std::string& line) {
  if (reading.link.linkGiven) return;
  const std::optional<std::int64_t> number = wholeNumber(line);
  const std::int64_t handle = number.value_or(-1);
  const HandleKind kind = handle > 0 ? handleKind(handle) : HandleKind::notOpen;
  // An open handle that is no caller's line (a file, a pipe; a terminal for
  // telnet) would get the caller's screens written into it.
  const bool lineKind = kind == HandleKind::socket || (commType == commSerial && kind == HandleKind::terminal);
  if (!lineKind && !standardIoForAnUnusableHandle()) {
    reading.startupNotices.failure(handleFault(line, number, kind, commType),
                     "", "A BBS that runs the door on its standard I/O starts it with --link=stdio.");
    endProgram(0);
  }
  if (commType == commTelnet && kind == HandleKind::notOpen) return takeStandardIo(reading);
  if (kind != HandleKind::notOpen && !lineKind) {
    const std::string why = "DOOR32.SYS handle " + std::to_string(handle) + " is not " +
                            (commType == commTelnet ? "a socket" : "a terminal or socket") +
                            ": the caller is on standard I/O.";
    localLine(reading.screen, why);
    logEvent(reading.eventLog, why);
    return takeStandardIo(reading);
  }
  reading.link.link = "fd:" + std::to_string(handle);
  reading.link.telnetChosen = true;
  reading.link.telnet = commType == commTelnet;
}

// Comm type 0 says the BBS keeps the caller, yet a BBS that runs its doors
// on a pseudo-terminal connected to the caller (Envy) writes 0 with the
// caller's open socket. Played as a local game, the caller would sit at the
// sysop's console with the sysop's keys; read from the socket, the BBS and
// the door would both take his bytes. He is on the door's standard I/O.
// True when it put him there.
bool localWithASocket(DropFileReading& reading, const std::string& line) {
  const std::int64_t handle = wholeNumber(line).value_or(-1);
  if (handle <= 0 || handleKind(handle) != HandleKind::socket) return false;
  if (reading.link.linkGiven) {
    if (reading.link.link == "fd:" + std::to_string(handle))
      logEvent(reading.eventLog, "DOOR32.SYS says comm type 0 (the BBS keeps the caller) with his socket, handle " +
                        std::to_string(handle) + ": with --link=fd:" + std::to_string(handle) +
                        " the BBS and the door both read it; --link=stdio is the way for such a BBS");
    return false;
  }
  const std::string why =
      "DOOR32.SYS comm type 0 with the open socket " + std::to_string(handle) + ": the caller is on standard I/O.";
  localLine(reading.screen, why);
  logEvent(reading.eventLog, why);
  reading.door.localMode = false;
  reading.door.comPort = 1;
  takeStandardIo(reading);
  return true;
}

}  // namespace

void readDoor32Sys(DropFileReading& reading) {
  const TextLines lines = openTextDropFile(reading, "DOOR32.SYS", "Opening DOOR32.SYS", "Cannot open DOOR32.SYS");
  DoorInfo& door = reading.door;
  const int commType = static_cast<int>(wholeNumber(lines.line(1)).value_or(0));
  door.localMode = commType != commSerial && commType != commTelnet;
  const bool socketOfALocalType = commType == commLocal && localWithASocket(reading, lines.line(2));
  if (!door.localMode && !socketOfALocalType) {
    takeHandle(reading, commType, lines.line(2));
    door.comPort = 1;  // the caller's link stands behind COM1
  }
  door.baudRate = speedNumber(reading.screen, "DOOR32.SYS line 3", lines.line(3));
  setCallerName(reading.door, lines.line(6));
  door.securityLevel = securityNumber(reading.screen, "DOOR32.SYS line 8", lines.line(8));
  door.minutesLeft = minutesNumber(reading.screen, "DOOR32.SYS line 9", lines.line(9));
  const std::int64_t emulation = wholeNumber(lines.line(10)).value_or(0);
  door.graphicsMode = emulation >= 0 && emulation < static_cast<std::int64_t>(graphicsByEmulation.size())
                          ? graphicsByEmulation[static_cast<std::size_t>(emulation)]
                          : 1;
}

}  // namespace bh
