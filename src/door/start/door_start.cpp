// Door start-up and shut-down: the local screen prepared, the door info
// record filled from the control file and the drop file, the port opened,
// the caller's terminal asked about RIP, the environment reported, and the
// exit step that closes the port before the game's own exit procedure runs.
#include "door/start/door_start.h"

#include <string>

#include "context.h"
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
constexpr int ripAnswerPolls = 667;
constexpr int ripPollMs = 2;
constexpr int ripSliceEvery = 50;  // empty polls between time slices given away
constexpr std::size_t ripAnswerMax = 14;
constexpr int doorRows = 24;       // row 25 is the status line
constexpr std::uint8_t graphicsAnsi = 3;
constexpr std::uint8_t multitaskerDos5Network = 5, multitaskerDos5 = 6;

constexpr const char* multitaskerMessages[] = {
    "No Multiplexer Detected", "DESQview Detected", "Windows 3.xx Detected", "OS/2 Detected",
    "Win/NT Detected",         "Dos 5.0 with Network Detected", "Dos 5.0+ Detected",
};

void clearLocalScreen(Context& ctx) {
  TextConsole& console = ctx.console();
  console.setWindow(1, 1, TextConsole::columns, TextConsole::rows);
  console.clearWindow();
  console.setWindow(1, 1, TextConsole::columns, doorRows);
}

// DESQview's awareness call: AL other than FFh means it is there.
bool desqviewAware(Context& ctx) {
  if (ctx.platform.dos == nullptr) return false;
  Registers r;
  r.ax = 0x2B01;
  r.cx = 0x4445;
  r.dx = 0x5351;
  ctx.platform.dos->intr(0x21, r);
  return r.al() != 0xFF;
}

void setUpDriver(Context& ctx) {
  DoorInfo& door = ctx.door;
  SerialLayer& serial = ctx.serial();
  if (door.useFossil) {
    ctx.start.driverMessage = serial.commSelectFossil(door.extendedFossil);
  } else if (door.useDigiBoard) {
    ctx.start.driverMessage = serial.commSelectDigiBoard();
  } else {
    serial.commSelectInternal();
  }
}

[[noreturn]] void driverNotReady(Context& ctx) {
  ctx.console().newLine();
  logStartupFailure(ctx.eventLog, ctx.door.useFossil      ? "Fossil was not initialized properly!"
                         : ctx.door.useDigiBoard ? "DigiDriver was not initialized properly!"
                                                 : "The serial port is not ready");
  if (ctx.door.useFossil) {
    localLine(ctx.screen, "Fossil was not initialized properly! You should change to INTERNAL");
    localLine(ctx.screen, "communications routines.");
  } else if (ctx.door.useDigiBoard) {
    localLine(ctx.screen, "DigiDriver was not initialized properly!");
  }
  readingPause(ctx.keyWait, driverFailurePauseMs);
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
void leaveCallersTerminal(Context& ctx) {
  SerialLayer& serial = ctx.serial();
  Connection* link = ctx.platform.connection;
  if (!ctx.start.portOpen || !ctx.start.callerTerminalSet || !serial.commCarrier()) return;
  serial.commDrain();
  if (link != nullptr) link->useUtf8(false);
  // The screen-reader mode sends no colour to take back.
  if (!ctx.door.screenReader)
    for (const char c : std::string_view("\x1b[0m")) serial.commSend(static_cast<std::uint8_t>(c));
  if (!closesCallersLine(callerLinkOptions(ctx.link, ctx.door))) return;  // closing the port drains it
  serial.commDrain();
  CallerDeadline stand(ctx.clock(), lastScreenStandMs);
  waitOnCaller(ctx.keyWait, stand, [&] {
    while (serial.commCharsWaiting()) serial.commReceive();  // keys after the goodbye go nowhere
    return !serial.commCarrier();
  }, standSliceMs);
}

// A caller whose window is smaller than the board is told so once, before
// the title, and has a few seconds to read it; a key goes on at once and is
// the title's to take.
void noteSmallWindow(Context& ctx) {
  Connection* link = ctx.platform.connection;
  if (ctx.door.localMode || link == nullptr) return;
  const LinkCaller caller = link->linkCaller();
  const std::string note = windowSizeNote(caller.columns, caller.rows);
  if (note.empty()) return;
  logEvent(ctx.eventLog, "window " + std::to_string(caller.columns) + "x" + std::to_string(caller.rows) +
                    ", smaller than the board's " + std::to_string(boardColumns) + "x" + std::to_string(boardRows));
  doorWriteLine(ctx.screen, "");
  doorWriteLine(ctx.screen, note);
  SerialLayer& serial = ctx.serial();
  CallerDeadline reading(ctx.clock(), windowNoteReadingMs);
  waitOnCaller(ctx.keyWait, reading, [&] { return !serial.commCarrier() || serial.commCharsWaiting(); }, standSliceMs);
}

// A drop file's COM port and no --link, while standard input is a line a
// BBS made for its caller (a pseudo-terminal, a socket): the port opened is
// the machine's own serial port, which nobody may be on. Said on the local
// screen and in the log; the device is returned, empty when all is as it
// should be.
std::string serialPortBesideTheCaller(Context& ctx) {
  if (ctx.link.linkGiven || !ctx.link.link.empty()) return {};
  const LinkOptions link = callerLinkOptions(ctx.link, ctx.door);
  const std::string line = standardInputLine();
  if (link.link.kind() != LinkAddress::Kind::serial || line.empty()) return {};
  const std::string said = "The drop file names COM" + std::to_string(ctx.door.comPort) +
                           ", so the door opens the serial port " + link.link.device() +
                           ", though its standard input is " + line +
                           ": a BBS that runs its doors on a pseudo-terminal wants --link=stdio.";
  localLine(ctx.screen, said);
  logEvent(ctx.eventLog, said);
  return link.link.device();
}

// A caller the BBS gave no time (one BBS gives none on a first call of the
// day) is told so, not dropped at the title without a word.
[[noreturn]] void noTimeLeft(Context& ctx) {
  noteEndReason(ctx.sessionLog, EndReason::timeLimit);
  doorWriteLine(ctx.screen, "");
  doorWriteLine(ctx.screen, std::string(noTimeLeftLine));
  endProgram(0);
}

}  // namespace

void doorStart(Context& ctx, std::string_view controlFileName) {
  DoorInfo& door = ctx.door;
  TextConsole& console = ctx.console();

  ansiReset(ctx.screen);
  ctx.start.savedVideoMode = console.videoMode();
  ctx.start.driverMessage.clear();
  door.useFossil = false;
  door.useDigiBoard = false;
  ctx.term.ansiPassthrough = false;
  ctx.keys.pollCount = 0;
  ctx.keys.helpPage = 0;
  ctx.status.helpShown = false;
  clearLocalScreen(ctx);
  door.statusForeground = 7;
  door.statusBackground = 1;
  door.localRipRequested = false;
  door.comPort = 0;
  ctx.start.portOpen = false;
  installExitStep(ctx.exit, [&ctx] { doorExit(ctx); });
  ctx.status.statusRedraw = true;
  ctx.serial().commLoadDefaultPorts(door);

  readDoorInfo(ctx.settings, controlFileName);
  clearLocalScreen(ctx);
  localFore(ctx.screen, 7);
  localBack(ctx.screen, 0);

  TimeOfDay now = ctx.clock().timeOfDay();
  ctx.keys.startHour = now.hour;
  ctx.keys.startMinute = now.minute;
  ctx.keys.startSecond = now.second;

  readDropFile(ctx.dropFileReading);
  applyLinkOverride(ctx.link, ctx.args, ctx.door);
  keepSysopKeysFromCallers(ctx.keyWait, ctx.args);
  logSessionStart(ctx.eventLog, ctx.door, ctx.link);
  ctx.serial().commSetPortTable(door);
  if (!door.localMode) {
    const std::string besideTheCaller = serialPortBesideTheCaller(ctx);
    setUpDriver(ctx);
    openPort(ctx);
    if (!besideTheCaller.empty() && !ctx.serial().commCarrier()) {
      logStartupFailure(ctx.eventLog, "No carrier on " + besideTheCaller + ": nobody is on that line");
      endProgram(0);
    }
    // A link that cannot be made leaves the door without a carrier, and so
    // it ends; the log says why.
    Connection* caller = ctx.platform.connection;
    if (caller != nullptr && !caller->connected() && !caller->failure().empty())
      logStartupFailure(ctx.eventLog, caller->failure());
    if (!ctx.serial().portReady()) driverNotReady(ctx);
    // Nothing goes to a caller who speaks first (rlogin) before he has.
    awaitLinkHandshake(ctx.dropFileReading);
    checkDoorFolder(ctx, true);
  } else {
    checkDoorFolder(ctx, false);
  }
  // The terminal is known before the first screen, a served caller's logon
  // included; the logon then starts on a clean screen.
  probeCallerTerminal(ctx);
  ctx.start.callerTerminalSet = true;
  if (!door.localMode && door.askCallerName) {
    sendRemote(ctx.screen, "\x1b[0m");  // the RIP probe left the terminal drawing black on black
    ctx.term.remoteFore = 7;
    ctx.term.remoteBack = 0;
    doorClearScreen(ctx.screen);
    askCallerName(ctx);
  }
  ctx.start.dvAware = desqviewAware(ctx);

  ctx.term.remoteFore = 7;
  ctx.term.remoteBack = 0;
  if (door.graphicsMode == graphicsAnsi) {
    setFore(ctx.screen, door.statusForeground);
    setBack(ctx.screen, door.statusBackground);
  }
  ctx.keys.timeAdjust = 0;
  door.userFirstName = cleanName(upperText(door.userFirstName));
  door.userLastName = cleanName(upperText(door.userLastName));
  if (!door.keepMultitaskerType && ctx.start.multitasker == multitaskerDos5Network) {
    ctx.start.multitasker = multitaskerDos5;
  }
  reportEnvironment(ctx, ctx.start.driverMessage);
  noteSmallWindow(ctx);
  if (timeLeft(ctx.keyWait) < 1) noTimeLeft(ctx);
}

bool detectRip(Context& ctx) {
  if (ctx.door.localMode) return false;
  SerialLayer& serial = ctx.serial();
  sendRemote(ctx.screen, "\x1b[0;30m\r\n");
  ctx.console().newLine();
  localLine(ctx.screen, "Checking for RIP");
  sendRemote(ctx.screen, "\x1b[!");
  doorDelay(ctx.keyWait, ripQueryWaitMs);

  std::string answer;
  int emptyPolls = 0;
  for (int poll = 0; poll < ripAnswerPolls && answer.size() < ripAnswerMax; ++poll) {
    if (!serial.commCarrier()) carrierLost(ctx.screen);
    if (serial.commCharsWaiting()) {
      answer.push_back(static_cast<char>(serial.commReceive()));
    } else if (++emptyPolls % ripSliceEvery == 0) {
      releaseSlice(ctx.keyWait);
    }
    pauseFor(ctx.keyWait, ripPollMs);
  }
  bool rip = answer.rfind("RIP", 0) == 0;
  if (rip) {
    localLine(ctx.screen, "Rip Detected");
    if (serial.commCharsWaiting()) serial.commReceive();
  }
  doorWriteLine(ctx.screen, "");
  return rip;
}

void reportEnvironment(Context& ctx, std::string_view driverMessage) {
  setColours(ctx.screen, 2, 0);
  std::uint8_t kind = ctx.start.multitasker;
  localLine(ctx.screen, kind < std::size(multitaskerMessages) ? multitaskerMessages[kind] : multitaskerMessages[0]);
  if (ctx.door.useFossil || ctx.door.useDigiBoard) {
    setFore(ctx.screen, 10);
    localLine(ctx.screen, driverMessage);
  }
  setColours(ctx.screen, 7, 0);
  releaseSlice(ctx.keyWait);
}

void openPort(Context& ctx) {
  const DoorInfo& door = ctx.door;
  ctx.serial().commOpen(door.comPort);
  ctx.serial().commSetSpeed(door.lockedBaud != 0 ? door.lockedBaud : door.baudRate);
  ctx.start.portOpen = true;
}

void closePort(Context& ctx) {
  if (!ctx.start.portOpen) return;
  ctx.serial().commDrain();
  if (!ctx.door.extendedFossil) ctx.serial().commClose(ctx.door.comPort);
  ctx.start.portOpen = false;
}

void doorExit(Context& ctx) {
  if (!ctx.door.localMode) {
    leaveCallersTerminal(ctx);
    closePort(ctx);
  }
  TextConsole& console = ctx.console();
  if (console.videoMode() != ctx.start.savedVideoMode) console.setVideoMode(ctx.start.savedVideoMode);
  cursorOn(ctx.screen);
}

}  // namespace bh
