// The local logon: with no drop file (BBS type LOCAL) the person at the
// keyboard gives a name on the local screen and plays as a local caller.
#include "door/start/local_logon.h"

#include <string>

#include "door/start/door_starting.h"
#include "door/io/local_writer.h"
#include "door/run/clean_name.h"
#include "door/dropfiles/drop_file_reading.h"
#include "door/dropfiles/drop_files.h"
#include "door/config/node_argument.h"
#include "door/config/range_warning.h"
#include "door/dropfiles/server_caller.h"
#include "door/run/session_log.h"
#include "door/io/idle_wait.h"
#include "door/io/line_editor.h"
#include "platform/bounded_text.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/text_console.h"

namespace bh {

namespace {

// Keys wake the wait at once; the longest sleep only bounds the count below.
constexpr int idleWaitMs = 1000;
// Nobody at the keyboard for five minutes: give up rather than wait forever.
constexpr int maxIdleWaits = 5 * 60 * 1000 / idleWaitMs;
constexpr std::int16_t localMinutes = 120;
constexpr std::uint16_t localSecurity = 255;

[[noreturn]] void noOneThere(DoorStarting& run, std::string_view why) {
  // Nobody answered: the session log says so, not "error".
  noteEndReason(run.eventLog.record, EndReason::inactivity);
  localLine(run.screen, why);
  endProgram(0);
}

// A line typed on the local keyboard, echoed, through the door's one line
// editor; extended keys (the cursor keys among them) are skipped.
std::string readLogonLine(DoorStarting& run) {
  TextConsole& console = run.console();
  if (run.keyWait.keyboardSlot == nullptr) noOneThere(run, "There is no local keyboard for the local logon.");
  Keyboard& keyboard = run.keyWait.keyboard();
  std::string line;
  int idleWaits = 0;
  for (;;) {
    endIfStopRequested(run.keyWait);
    if (!keyboard.keyPressed()) {
      if (++idleWaits > maxIdleWaits) {
        console.newLine();
        noOneThere(run, "No name was entered.");
      }
      flushBeforeWait(run.keyWait);
      if (run.keyWait.idle != nullptr) run.keyWait.idle->waitForInput(idleWaitMs);
      continue;
    }
    idleWaits = 0;
    const std::uint8_t key = keyboard.readKey();
    if (key == 0) {
      if (keyboard.keyPressed()) keyboard.readKey();  // the extended key's scan code
      continue;
    }
    const LineEdit edit = editLine(line, maxTextLength, key);
    if (!edit.echo.empty()) console.write(edit.echo);
    if (edit.done) {
      console.newLine();
      return line;
    }
  }
}

// The answer without the spaces around it: an answer of spaces alone is no
// name, and must not become a nameless player's record.
std::string askAtKeyboard(DoorStarting& run, std::string_view question) {
  localLine(run.screen, question);
  run.console().write(">");
  std::string answer = readLogonLine(run);
  const std::size_t first = answer.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return answer.substr(first, answer.find_last_not_of(' ') - first + 1);
}

}  // namespace

void localLogon(DoorStarting& run) {
  DoorInfo& door = run.door;
  // A caller on a link (the shipped doorio.ctl in a door server's folder)
  // has no local keyboard to give his name on: he gives it on his own
  // screen, as a door server's caller does, under the server's tag.
  const bool localAsked = !run.args.empty() && (run.args.front() == "/L" || run.args.front() == "/l");
  if (run.link.linkGiven && !localAsked) {
    logEvent(run.eventLog, "BBS type LOCAL with the caller on the link " + run.link.link.text() +
                      ": he logs on on his own screen, as a door server's caller");
    readServerCaller(run.reading);
    return;
  }
  if (!run.args.empty()) {
    NodeArgument node = parseNodeArgument(run.args.front());
    if (node.valid && node.nodeNumber > 0) door.nodeNumber = static_cast<std::uint8_t>(node.nodeNumber);
  }
  door.localMode = true;

  TextConsole& console = run.console();
  console.newLine();
  if (run.door.screenReader) {
    localLine(run.screen, "Local Logon");  // no box for a screen reader to spell out
  } else {
    localLine(run.screen, "\xDA" + std::string(31, '\xC4') + "\xBF");
    localLine(run.screen, "\xB3          Local Logon          \xB3");
    localLine(run.screen, "\xC0" + std::string(31, '\xC4') + "\xD9");
  }
  console.newLine();

  bool sysopNamed = !door.sysopFirstName.empty() || !door.sysopLastName.empty();
  std::string question = sysopNamed ? "Please enter your name below (or leave blank for " +
                                          door.sysopFirstName.str() + " " + door.sysopLastName.str() + "):"
                                    : std::string("Please enter your name below:");
  std::string answer = askAtKeyboard(run, question);
  // Without a sysop's name to fall back on, a name must be given.
  while (answer.empty() && !sysopNamed) answer = askAtKeyboard(run, question);

  if (answer.empty()) {
    door.userFirstName = upperText(door.sysopFirstName);
    door.userLastName = upperText(door.sysopLastName);
  } else {
    setCallerName(run.door, answer);
    if (door.userLastName.empty()) door.userLastName = upperText(askAtKeyboard(run, "Please enter your last name:"));
  }
  door.graphicsMode = 3;
  door.minutesLeft = localMinutes;
  door.securityLevel = localSecurity;
}

}  // namespace bh
