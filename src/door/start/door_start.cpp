// Door start-up and shut-down: the local screen prepared, the door info
// record filled from the control file and the drop file, the port opened,
// the caller's terminal asked about RIP, the environment reported, and the
// exit step that closes the port before the game's own exit procedure runs.
#include "door/start/door_start.h"

#include <string>

#include "door/start/door_starting.h"
#include "door/io/local_writer.h"
#include "door/run/clean_name.h"
#include "door/config/control_file.h"
#include "door/dropfiles/drop_file_reading.h"
#include "door/dropfiles/drop_files.h"
#include "door/config/long_options.h"
#include "door/config/range_warning.h"
#include "door/io/serial_layer.h"
#include "door/dropfiles/server_caller.h"
#include "door/run/session_log.h"
#include "door/start/session_start_log.h"
#include "door/start/start_refusal.h"
#include "door/io/ansi_render.h"
#include "door/start/caller_logon.h"
#include "door/start/caller_terminal.h"
#include "door/start/terminal_decisions.h"
#include "door/io/colour_output.h"
#include "door/io/caller_wait.h"
#include "door/io/idle_wait.h"
#include "door/io/key_input.h"
#include "platform/clock.h"
#include "platform/connection.h"
#include "platform/links/handle_kind.h"
#include "platform/interrupts.h"
#include "platform/text_console.h"

namespace bh {

namespace {

constexpr int driverFailurePauseMs = 3000;
// How long the last screen stands before the door closes a line it holds.
constexpr int lastScreenStandMs = 1000;
constexpr int standSliceMs = 50;
// How long a caller has to read that his window is too small (a key ends it).
constexpr int windowNoteReadingMs = 3000;
constexpr int ripQueryWaitMs = 222;
// A terminal that stays silent costs the first wait plus every poll: 222 + 667 × 2 = 1556 ms.
constexpr int ripAnswerPolls = 667;
constexpr int ripPollMs = 2;
constexpr int ripSliceEvery = 50;  // empty polls between time slices given away
constexpr std::size_t ripAnswerMax = 14;
constexpr int doorRows = 24;       // row 25 is the status line
constexpr std::uint8_t graphicsAnsi = 3;
constexpr std::uint8_t multitaskerDos5Network = 5, multitaskerDos5 = 6;

// Indexed by ctx.start.multitasker, 0 to 6, so the order must follow those numbers.
constexpr const char* multitaskerMessages[] = {
    "No Multiplexer Detected", "DESQview Detected", "Windows 3.xx Detected", "OS/2 Detected",
    "Win/NT Detected",         "Dos 5.0 with Network Detected", "Dos 5.0+ Detected",
};

void clearLocalScreen(DoorStarting& run) {
  TextConsole& console = run.console();
  console.setWindow(1, 1, TextConsole::columns, TextConsole::rows);
  console.clearWindow();
  console.setWindow(1, 1, TextConsole::columns, doorRows);
}

// DESQview's awareness call: AL other than FFh means it is there.
bool desqviewAware(DoorStarting& run) {
  if (run.dos == nullptr) return false;
  Registers r;
  r.ax = 0x2B01;
  r.cx = 0x4445;
  r.dx = 0x5351;
  run.dos->intr(0x21, r);
  return r.al() != 0xFF;
}

void setUpDriver(DoorStarting& run) {
  DoorInfo& door = run.door;
  SerialLayer& serial = run.serial();
  if (door.useFossil) {
    run.start.driverMessage = serial.commSelectFossil(door.extendedFossil);
  } else if (door.useDigiBoard) {
    run.start.driverMessage = serial.commSelectDigiBoard();
  } else {
    serial.commSelectInternal();
  }
}

[[noreturn]] void driverNotReady(DoorStarting& run) {
  run.console().newLine();
  logStartupFailure(run.eventLog, run.door.useFossil      ? "Fossil was not initialized properly!"
                         : run.door.useDigiBoard ? "DigiDriver was not initialized properly!"
                                                 : "The serial port is not ready");
  if (run.door.useFossil) {
    localLine(run.screen, "Fossil was not initialized properly! You should change to INTERNAL");
    localLine(run.screen, "communications routines.");
  } else if (run.door.useDigiBoard) {
    localLine(run.screen, "DigiDriver was not initialized properly!");
  }
  readingPause(run.keyWait, driverFailurePauseMs);
  endProgram(0);
}

// Whether the door's end closes the caller's line: a door server's caller,
// a bridge's TCP port, or standard I/O whose telnet or rlogin the door
// speaks (an inetd-style launcher, socat). A BBS that handed the door its
// socket, terminal or serial line keeps the caller when the door ends.
bool closesCallersLine(const LinkOptions& link) {
  using Kind = LinkAddress::Kind;
  return link.servedCaller || link.link.kind() == Kind::tcp ||
         (link.link.kind() == Kind::stdio && (link.rlogin || speaksTelnet(link)));
}

// After the last screen's bytes: the caller's terminal goes back to its own
// colours (the last screen leaves it drawing black on black), told past the
// character-set stage, which would say the door's; then, where the door's
// end closes the line, the output drains and stands about a second, so the
// caller's program shows it before the line goes (a hang-up ends it sooner).
void leaveCallersTerminal(DoorStarting& run) {
  SerialLayer& serial = run.serial();
  Connection* link = run.connection();
  if (!run.start.portOpen || !run.start.callerTerminalSet || !serial.commCarrier()) return;
  serial.commDrain();
  if (link != nullptr) link->useUtf8(false);
  // The screen-reader mode sends no colour to take back.
  if (!run.door.screenReader)
    for (const char c : std::string_view("\x1b[0m")) serial.commSend(static_cast<std::uint8_t>(c));
  if (!closesCallersLine(callerLinkOptions(run.link, run.door))) return;  // closing the port drains it
  serial.commDrain();
  CallerDeadline stand(run.clock(), lastScreenStandMs);
  waitOnCaller(run.keyWait, stand, [&] {
    while (serial.commCharsWaiting()) serial.commReceive();  // keys after the goodbye go nowhere
    return !serial.commCarrier();
  }, standSliceMs);
}

// A caller whose window is smaller than the board is told so once, before
// the title, and has a few seconds to read it; a key goes on at once and is
// the title's to take.
void noteSmallWindow(DoorStarting& run) {
  Connection* link = run.connection();
  if (run.door.localMode || link == nullptr) return;
  const LinkCaller caller = link->linkCaller();
  const std::string note = windowSizeNote(caller.columns, caller.rows);
  if (note.empty()) return;
  logEvent(run.eventLog, "window " + std::to_string(caller.columns) + "x" + std::to_string(caller.rows) +
                    ", smaller than the board's " + std::to_string(boardColumns) + "x" + std::to_string(boardRows));
  doorWriteLine(run.screen, "");
  doorWriteLine(run.screen, note);
  SerialLayer& serial = run.serial();
  CallerDeadline reading(run.clock(), windowNoteReadingMs);
  waitOnCaller(run.keyWait, reading, [&] { return !serial.commCarrier() || serial.commCharsWaiting(); }, standSliceMs);
}

// A drop file's COM port and no --link, while standard input is a line a
// BBS made for its caller (a pseudo-terminal, a socket): the port opened is
// the machine's own serial port, which nobody may be on. Said on the local
// screen and in the log; the device is returned, empty when all is as it
// should be.
std::string serialPortBesideTheCaller(DoorStarting& run) {
  if (run.link.linkGiven || !run.link.link.empty()) return {};
  const LinkOptions link = callerLinkOptions(run.link, run.door);
  const std::string line = standardInputLine();
  if (link.link.kind() != LinkAddress::Kind::serial || line.empty()) return {};
  const std::string said = "The drop file names COM" + std::to_string(run.door.comPort) +
                           ", so the door opens the serial port " + link.link.device() +
                           ", though its standard input is " + line +
                           ": a BBS that runs its doors on a pseudo-terminal wants --link=stdio.";
  localLine(run.screen, said);
  logEvent(run.eventLog, said);
  return link.link.device();
}

// A caller the BBS gave no time (one BBS gives none on a first call of the
// day) is told so, not dropped at the title without a word.
[[noreturn]] void noTimeLeft(DoorStarting& run) {
  noteEndReason(run.eventLog.record, EndReason::timeLimit);
  doorWriteLine(run.screen, "");
  doorWriteLine(run.screen, std::string(noTimeLeftLine));
  endProgram(0);
}

}  // namespace

void doorStart(DoorStarting& run, std::string_view controlFileName) {
  DoorInfo& door = run.door;
  TextConsole& console = run.console();

  ansiReset(run.screen);
  run.start.savedVideoMode = console.videoMode();
  run.start.driverMessage.clear();
  door.useFossil = false;
  door.useDigiBoard = false;
  run.screen.term.ansiPassthrough = false;
  run.keyWait.keys.pollCount = 0;
  run.keyWait.keys.helpPage = 0;
  run.keyWait.status.helpShown = false;
  clearLocalScreen(run);
  door.statusForeground = 7;
  door.statusBackground = 1;
  door.localRipRequested = false;
  door.comPort = 0;
  run.start.portOpen = false;
  installExitStep(run.exit, [&run] { doorExit(run); });
  run.keyWait.status.statusRedraw = true;
  run.serial().commLoadDefaultPorts(door);

  readDoorInfo(run.settings, controlFileName);
  clearLocalScreen(run);
  localFore(run.screen, 7);
  localBack(run.screen, 0);

  TimeOfDay now = run.clock().timeOfDay();
  run.keyWait.keys.startHour = now.hour;
  run.keyWait.keys.startMinute = now.minute;
  run.keyWait.keys.startSecond = now.second;

  readDropFile(run.reading);
  applyLinkOverride(run.link, run.args, run.door);
  keepSysopKeysFromCallers(run.keyWait, run.args);
  logSessionStart(run.eventLog, run.door, run.link);
  run.serial().commSetPortTable(door);
  if (!door.localMode) {
    const std::string besideTheCaller = serialPortBesideTheCaller(run);
    setUpDriver(run);
    openPort(run);
    if (!besideTheCaller.empty() && !run.serial().commCarrier()) {
      logStartupFailure(run.eventLog, "No carrier on " + besideTheCaller + ": nobody is on that line");
      endProgram(0);
    }
    // A link that cannot be made leaves the door without a carrier, and so
    // it ends; the log says why.
    Connection* caller = run.connection();
    if (caller != nullptr && !caller->connected() && !caller->failure().empty())
      logStartupFailure(run.eventLog, caller->failure());
    if (!run.serial().portReady()) driverNotReady(run);
    // Nothing goes to a caller who speaks first (rlogin) before he has.
    awaitLinkHandshake(run.reading);
    checkDoorFolder(run, true);
  } else {
    checkDoorFolder(run, false);
  }
  // The terminal is known before the first screen, a served caller's logon
  // included; the logon then starts on a clean screen.
  probeCallerTerminal(run);
  run.start.callerTerminalSet = true;
  if (!door.localMode && door.askCallerName) {
    sendRemote(run.screen, "\x1b[0m");  // the RIP probe left the terminal drawing black on black
    run.screen.term.remoteFore = 7;
    run.screen.term.remoteBack = 0;
    doorClearScreen(run.screen);
    askCallerName(run);
  }
  run.start.dvAware = desqviewAware(run);

  run.screen.term.remoteFore = 7;
  run.screen.term.remoteBack = 0;
  if (door.graphicsMode == graphicsAnsi) {
    setFore(run.screen, door.statusForeground);
    setBack(run.screen, door.statusBackground);
  }
  run.keyWait.keys.timeAdjust = 0;
  door.userFirstName = cleanName(upperText(door.userFirstName));
  door.userLastName = cleanName(upperText(door.userLastName));
  if (!door.keepMultitaskerType && run.start.multitasker == multitaskerDos5Network) {
    run.start.multitasker = multitaskerDos5;
  }
  reportEnvironment(run, run.start.driverMessage);
  noteSmallWindow(run);
  if (timeLeft(run.keyWait) < 1) noTimeLeft(run);
}

bool detectRip(DoorStarting& run) {
  if (run.door.localMode) return false;
  SerialLayer& serial = run.serial();
  sendRemote(run.screen, "\x1b[0;30m\r\n");
  run.console().newLine();
  localLine(run.screen, "Checking for RIP");
  sendRemote(run.screen, "\x1b[!");
  doorDelay(run.keyWait, ripQueryWaitMs);

  std::string answer;
  int emptyPolls = 0;
  for (int poll = 0; poll < ripAnswerPolls && answer.size() < ripAnswerMax; ++poll) {
    if (!serial.commCarrier()) carrierLost(run.screen);
    if (serial.commCharsWaiting()) {
      answer.push_back(static_cast<char>(serial.commReceive()));
    } else if (++emptyPolls % ripSliceEvery == 0) {
      releaseSlice(run.keyWait);
    }
    pauseFor(run.keyWait, ripPollMs);
  }
  bool rip = answer.rfind("RIP", 0) == 0;
  if (rip) {
    localLine(run.screen, "Rip Detected");
    if (serial.commCharsWaiting()) serial.commReceive();
  }
  doorWriteLine(run.screen, "");
  return rip;
}

void reportEnvironment(DoorStarting& run, std::string_view driverMessage) {
  setColours(run.screen, 2, 0);
  std::uint8_t kind = run.start.multitasker;
  localLine(run.screen, kind < std::size(multitaskerMessages) ? multitaskerMessages[kind] : multitaskerMessages[0]);
  if (run.door.useFossil || run.door.useDigiBoard) {
    setFore(run.screen, 10);
    localLine(run.screen, driverMessage);
  }
  setColours(run.screen, 7, 0);
  releaseSlice(run.keyWait);
}

void openPort(DoorStarting& run) {
  const DoorInfo& door = run.door;
  run.serial().commOpen(door.comPort);
  run.serial().commSetSpeed(door.lockedBaud != 0 ? door.lockedBaud : door.baudRate);
  run.start.portOpen = true;
}

void closePort(DoorStarting& run) {
  if (!run.start.portOpen) return;
  run.serial().commDrain();
  if (!run.door.extendedFossil) run.serial().commClose(run.door.comPort);
  run.start.portOpen = false;
}

void doorExit(DoorStarting& run) {
  if (!run.door.localMode) {
    leaveCallersTerminal(run);
    closePort(run);
  }
  TextConsole& console = run.console();
  if (console.videoMode() != run.start.savedVideoMode) console.setVideoMode(run.start.savedVideoMode);
  cursorOn(run.screen);
}

}  // namespace bh
