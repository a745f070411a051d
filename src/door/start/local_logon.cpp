// The local logon: with no drop file (BBS type LOCAL) the person at the
// keyboard gives a name on the local screen and plays as a local caller.
#include "door/start/local_logon.h"

#include <string>

#include "context.h"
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

[[noreturn]] void noOneThere(Context& ctx, std::string_view why) {
  // Nobody answered: the session log says so, not "error".
  noteEndReason(ctx.sessionLog, EndReason::inactivity);
  localLine(ctx.screen, why);
  endProgram(0);
}

// A line typed on the local keyboard, echoed, through the door's one line
// editor; extended keys (the cursor keys among them) are skipped.
std::string readLogonLine(Context& ctx) {
  TextConsole& console = ctx.console();
  if (ctx.platform.keyboard == nullptr) noOneThere(ctx, "There is no local keyboard for the local logon.");
  Keyboard& keyboard = ctx.keyboard();
  std::string line;
  int idleWaits = 0;
  for (;;) {
    endIfStopRequested(ctx.keyWait);
    if (!keyboard.keyPressed()) {
      if (++idleWaits > maxIdleWaits) {
        console.newLine();
        noOneThere(ctx, "No name was entered.");
      }
      flushBeforeWait(ctx.keyWait);
      if (ctx.platform.idle != nullptr) ctx.platform.idle->waitForInput(idleWaitMs);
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
std::string askAtKeyboard(Context& ctx, std::string_view question) {
  localLine(ctx.screen, question);
  ctx.console().write(">");
  std::string answer = readLogonLine(ctx);
  const std::size_t first = answer.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return answer.substr(first, answer.find_last_not_of(' ') - first + 1);
}

}  // namespace

void localLogon(Context& ctx) {
  DoorInfo& door = ctx.door;
  // A caller on a link (the shipped doorio.ctl in a door server's folder)
  // has no local keyboard to give his name on: he gives it on his own
  // screen, as a door server's caller does, under the server's tag.
  const bool localAsked = !ctx.args.empty() && (ctx.args.front() == "/L" || ctx.args.front() == "/l");
  if (ctx.link.linkGiven && !localAsked) {
    logEvent(ctx.eventLog, "BBS type LOCAL with the caller on the link " + ctx.link.link.text() +
                      ": he logs on on his own screen, as a door server's caller");
    readServerCaller(ctx.dropFileReading);
    return;
  }
  if (!ctx.args.empty()) {
    NodeArgument node = parseNodeArgument(ctx.args.front());
    if (node.valid && node.nodeNumber > 0) door.nodeNumber = static_cast<std::uint8_t>(node.nodeNumber);
  }
  door.localMode = true;

  TextConsole& console = ctx.console();
  console.newLine();
  if (ctx.door.screenReader) {
    localLine(ctx.screen, "Local Logon");  // no box for a screen reader to spell out
  } else {
    localLine(ctx.screen, "\xDA" + std::string(31, '\xC4') + "\xBF");
    localLine(ctx.screen, "\xB3          Local Logon          \xB3");
    localLine(ctx.screen, "\xC0" + std::string(31, '\xC4') + "\xD9");
  }
  console.newLine();

  bool sysopNamed = !door.sysopFirstName.empty() || !door.sysopLastName.empty();
  std::string question = sysopNamed ? "Please enter your name below (or leave blank for " +
                                          door.sysopFirstName.str() + " " + door.sysopLastName.str() + "):"
                                    : std::string("Please enter your name below:");
  std::string answer = askAtKeyboard(ctx, question);
  // Without a sysop's name to fall back on, a name must be given.
  while (answer.empty() && !sysopNamed) answer = askAtKeyboard(ctx, question);

  if (answer.empty()) {
    door.userFirstName = upperText(door.sysopFirstName);
    door.userLastName = upperText(door.sysopLastName);
  } else {
    setCallerName(ctx.door, answer);
    if (door.userLastName.empty()) door.userLastName = upperText(askAtKeyboard(ctx, "Please enter your last name:"));
  }
  door.graphicsMode = 3;
  door.minutesLeft = localMinutes;
  door.securityLevel = localSecurity;
}

}  // namespace bh
