#include "door/start/caller_logon.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "context.h"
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
void logonLine(Context& ctx, std::string_view text) {
  if (readingMode(ctx.screen))
    sayLine(ctx.screen, text);
  else
    doorWriteLine(ctx.screen, text);
}

[[noreturn]] void noNameGiven(Context& ctx) {
  noteEndReason(ctx.sessionLog, EndReason::inactivity);  // the session log's reason
  logonLine(ctx, "");
  logonLine(ctx, "No name was entered.");
  endProgram(0);
}

// A line typed by the caller, echoed to both screens, through the door's
// one line editor; his cursor keys come through the cursor-key decoder and
// do nothing.
std::string readCallerLine(Context& ctx, const CallerDeadline& wholeLogon) {
  SerialLayer& port = ctx.serial();
  std::string line;
  CallerDeadline untilNextKey(ctx.clock(), callerLogonWaitMs);
  for (;;) {
    std::uint8_t key = 0;
    const bool typed = waitOnCaller(ctx.keyWait, untilNextKey, [&] {
      if (!port.commCarrier()) carrierLost(ctx.screen);
      if (wholeLogon.passed()) noNameGiven(ctx);
      // A byte that made no key (a dropped cursor key) costs no wait.
      do {
        key = callerLineKey(ctx.keyWait);
      } while (key == 0 && port.commCharsWaiting());
      return key != 0;
    }, sliceMs);
    if (!typed) noNameGiven(ctx);
    untilNextKey.restart();
    const LineEdit edit = editLine(line, maxAnswerLength, key);
    if (!edit.echo.empty()) sayText(ctx.screen, edit.echo);
    if (edit.done) {
      logonLine(ctx, "");
      return line;
    }
  }
}

std::string askCaller(Context& ctx, std::string_view question, const CallerDeadline& wholeLogon) {
  logonLine(ctx, question);
  sayText(ctx.screen, ">");
  return cleanLinkName(readCallerLine(ctx, wholeLogon));
}

// Asked before anything is drawn, in words a screen reader reads as they
// stand.
void askScreenReader(Context& ctx, const CallerDeadline& wholeLogon) {
  const std::string answer = askCaller(ctx, screenReaderQuestion, wholeLogon);
  if (!answer.empty() && (answer[0] == 'Y' || answer[0] == 'y')) ctx.door.screenReader = true;
}

}  // namespace

void askCallerName(Context& ctx) {
  DoorInfo& door = ctx.door;
  const CallerDeadline wholeLogon(ctx.clock(), callerLogonLimitMs);
  if (door.askScreenReader && !door.screenReader) askScreenReader(ctx, wholeLogon);
  if (door.screenReader) {
    sayLine(ctx.screen, "Player Logon");
  } else {
    doorWriteLine(ctx.screen, "");
    doorWriteLine(ctx.screen, "\xDA" + std::string(31, '\xC4') + "\xBF");
    // Not "Local Logon": the caller is anywhere but at the door's keyboard.
    doorWriteLine(ctx.screen, "\xB3         Player Logon          \xB3");
    doorWriteLine(ctx.screen, "\xC0" + std::string(31, '\xC4') + "\xD9");
    doorWriteLine(ctx.screen, "");
  }
  std::string answer;
  while (answer.empty()) answer = askCaller(ctx, "Please enter your name below:", wholeLogon);
  setCallerName(ctx.door, answer);
  if (door.userLastName.empty())
    door.userLastName = upperText(askCaller(ctx, "Please enter your last name:", wholeLogon));
  door.askCallerName = false;
  logCallerNamed(ctx.eventLog, ctx.door);
}

}  // namespace bh
