#include "door/start/caller_logon.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "door/start/door_starting.h"
#include "door/dropfiles/drop_file_reading.h"
#include "door/run/program_exit.h"
#include "door/io/serial_layer.h"
#include "door/dropfiles/server_caller.h"
#include "door/run/session_log.h"
#include "door/io/caller_wait.h"
#include "door/io/colour_output.h"
#include "door/io/idle_wait.h"
#include "door/io/key_input.h"
#include "door/io/line_editor.h"
#include "door/io/reading_output.h"
#include "door/start/session_start_log.h"
#include "platform/clock.h"
#include "platform/idle.h"

namespace bh {

namespace {

constexpr int sliceMs = 100;
constexpr std::size_t maxAnswerLength = 60;  // a first and a last name of 30 each

// The logon's lines, said in the screen-reader mode.
void logonLine(DoorStarting& run, std::string_view text) {
  if (readingMode(run.screen))
    sayLine(run.screen, text);
  else
    doorWriteLine(run.screen, text);
}

[[noreturn]] void noNameGiven(DoorStarting& run) {
  noteEndReason(run.eventLog.record, EndReason::inactivity);  // the session log's reason
  logonLine(run, "");
  logonLine(run, "No name was entered.");
  endProgram(0);
}

// A line typed by the caller, echoed to both screens, through the door's
// one line editor; his cursor keys come through the cursor-key decoder and
// do nothing.
std::string readCallerLine(DoorStarting& run, const CallerDeadline& wholeLogon) {
  SerialLayer& port = run.serial();
  std::string line;
  CallerDeadline untilNextKey(run.clock(), callerLogonWaitMs);
  for (;;) {
    std::uint8_t key = 0;
    const bool typed = waitOnCaller(run.keyWait, untilNextKey, [&] {
      if (!port.commCarrier()) carrierLost(run.screen);
      if (wholeLogon.passed()) noNameGiven(run);
      // A byte that made no key (a dropped cursor key) costs no wait.
      do {
        key = callerLineKey(run.keyWait);
      } while (key == 0 && port.commCharsWaiting());
      return key != 0;
    }, sliceMs);
    if (!typed) noNameGiven(run);
    untilNextKey.restart();
    const LineEdit edit = editLine(line, maxAnswerLength, key);
    if (!edit.echo.empty()) sayText(run.screen, edit.echo);
    if (edit.done) {
      logonLine(run, "");
      return line;
    }
  }
}

std::string askCaller(DoorStarting& run, std::string_view question, const CallerDeadline& wholeLogon) {
  logonLine(run, question);
  sayText(run.screen, ">");
  return cleanLinkName(readCallerLine(run, wholeLogon));
}

// Asked before anything is drawn, in words a screen reader reads as they
// stand.
void askScreenReader(DoorStarting& run, const CallerDeadline& wholeLogon) {
  const std::string answer = askCaller(run, screenReaderQuestion, wholeLogon);
  if (!answer.empty() && (answer[0] == 'Y' || answer[0] == 'y')) run.door.screenReader = true;
}

}  // namespace

void askCallerName(DoorStarting& run) {
  DoorInfo& door = run.door;
  const CallerDeadline wholeLogon(run.clock(), callerLogonLimitMs);
  if (door.askScreenReader && !door.screenReader) askScreenReader(run, wholeLogon);
  if (door.screenReader) {
    sayLine(run.screen, "Player Logon");
  } else {
    doorWriteLine(run.screen, "");
    doorWriteLine(run.screen, "\xDA" + std::string(31, '\xC4') + "\xBF");
    // Not "Local Logon": the caller is anywhere but at the door's keyboard.
    doorWriteLine(run.screen, "\xB3         Player Logon          \xB3");
    doorWriteLine(run.screen, "\xC0" + std::string(31, '\xC4') + "\xD9");
    doorWriteLine(run.screen, "");
  }
  std::string answer;
  while (answer.empty()) answer = askCaller(run, "Please enter your name below:", wholeLogon);
  setCallerName(run.door, answer);
  if (door.userLastName.empty())
    door.userLastName = upperText(askCaller(run, "Please enter your last name:", wholeLogon));
  door.askCallerName = false;
  logCallerNamed(run.eventLog, run.door);
}

}  // namespace bh
