// The status row (row 25) of the local console and the sysop's function
// keys. Everything drawn here is local only; each drawing widens the window
// to the full screen and puts the window, colours and cursor back afterwards.
#include "door/io/status_line.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "context.h"
#include "door/run/clean_name.h"
#include "door/run/program_exit.h"
#include "door/run/session_log.h"
#include "door/io/ansi_render.h"
#include "door/io/colour_output.h"
#include "door/io/reading_output.h"
#include "door/io/door_timers.h"
#include "door/io/idle_wait.h"
#include "door/io/key_input.h"
#include "door/io/sysop_chat.h"
#include "platform/clock.h"
#include "platform/text_console.h"

namespace bh {

namespace {

constexpr int statusRow = TextConsole::rows;
constexpr int timeColumn = 74;
constexpr int titleCentre = 40;
constexpr std::uint16_t forceTimeField = 999;
constexpr int minutesPerAdjust = 5;
constexpr int ejectPauseMs = 500;

constexpr const char* helpText =
    " F1=Help Toggle \xB3 F2=Chat \xB3 F7=+5Min \xB3 F8=-5Min \xB3 F10=Eject \xB3";
constexpr const char* ejectMessage = "The SYSOP has terminated the game and is returning you to the BBS!";

// What a drawing on the status row changes and puts back.
struct SavedScreen {
  int column, row;
  ConsoleWindow window;
  std::uint8_t fore, back;
};

SavedScreen openStatusRow(Context& ctx) {
  TextConsole& con = ctx.console();
  SavedScreen saved{con.cursorColumn(), con.cursorRow(), con.window(), ctx.term.localForeNow,
                    ctx.term.localBackNow};
  cursorOff(ctx.screen);
  con.setWindow(1, 1, TextConsole::columns, TextConsole::rows);
  localFore(ctx.screen, ctx.door.statusForeground);
  localBack(ctx.screen, ctx.door.statusBackground);
  return saved;
}

void closeStatusRow(Context& ctx, const SavedScreen& saved) {
  TextConsole& con = ctx.console();
  localFore(ctx.screen, saved.fore);
  localBack(ctx.screen, saved.back);
  con.setWindow(saved.window.left, saved.window.top, saved.window.right, saved.window.bottom);
  con.gotoXY(saved.column - saved.window.left + 1, saved.row - saved.window.top + 1);
  if (!ctx.door.localScreenOff) cursorOn(ctx.screen);
}

void drawFullLine(Context& ctx) {
  TextConsole& con = ctx.console();
  con.gotoXY(1, statusRow);
  con.clearEol();
  con.write(cleanName(ctx.door.userFirstName.str() + " " + ctx.door.userLastName.str()));
  const std::string title = std::string(programTitle) + " - Node " + std::to_string(ctx.door.nodeNumber);
  con.gotoXY(titleCentre - static_cast<int>(title.size()) / 2, statusRow);
  con.write(title);
  ctx.status.statusRedraw = false;
  ctx.status.lastSeconds = forceTimeField;
}

// The caller's remaining time in seconds, as the time field counts it.
std::int32_t secondsLeft(Context& ctx) {
  const TimeOfDay now = ctx.clock().timeOfDay();
  const KeyState& k = ctx.keys;
  const ElapsedTime e = elapsedTime(now.hour, now.minute, now.second, k.startHour, k.startMinute, k.startSecond);
  return (ctx.door.minutesLeft + k.timeAdjust) * 60 - (e.hours * 3600 + e.minutes * 60 + e.seconds);
}

// The field's seven columns end at column 80, and a write to that last cell
// of the screen scrolls the console: at most 999:59 is shown, while the
// timers count the true figure.
constexpr std::int32_t mostSecondsShown = 999 * 60 + 59;

void drawTimeField(Context& ctx) {
  const std::int32_t t = std::clamp<std::int32_t>(secondsLeft(ctx), 0, mostSecondsShown);
  const auto s = static_cast<std::uint16_t>(t % 60);
  if (s == ctx.status.lastSeconds) return;
  TextConsole& con = ctx.console();
  con.gotoXY(timeColumn, statusRow);
  con.clearEol();
  con.write(std::to_string(t / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s));
  ctx.status.lastSeconds = s;
}

void adjustTime(Context& ctx, int minutes) {
  // The sysop may press F7 or F8 any number of times; the count stops at its
  // limits instead of wrapping round.
  const int v = ctx.keys.timeAdjust + minutes;
  ctx.keys.timeAdjust = static_cast<std::int16_t>(std::clamp<int>(v, std::numeric_limits<std::int16_t>::min(),
                                                             std::numeric_limits<std::int16_t>::max()));
}

using SysopAction = std::uint8_t (*)(Context&);

std::uint8_t helpKey(Context& ctx) {
  statusHelp(ctx);
  return 0;
}
std::uint8_t chatKey(Context& ctx) {
  // Only while a prompt that can repaint its page waits; a chat inside a
  // chat is not opened.
  if (ctx.keys.helpPage == 0 || ctx.keys.inChat) return 0;
  sysopChat(ctx);
  return chatDoneKey;
}
std::uint8_t moreTimeKey(Context& ctx) {
  adjustTime(ctx, minutesPerAdjust);
  return 0;
}
std::uint8_t lessTimeKey(Context& ctx) {
  adjustTime(ctx, -minutesPerAdjust);
  return 0;
}
std::uint8_t ejectKey(Context& ctx) { ejectCaller(ctx); }

// F1..F10; an empty entry does nothing.
constexpr std::array<SysopAction, 10> sysopKeys = {
    helpKey, chatKey, nullptr, nullptr, nullptr, nullptr, moreTimeKey, lessTimeKey, nullptr, ejectKey,
};

}  // namespace

void statusUpdate(Context& ctx) {
  const SavedScreen saved = openStatusRow(ctx);
  if (ctx.status.statusRedraw) drawFullLine(ctx);
  inactivityCheck(ctx, saved.fore, saved.back);
  timeLimitCheck(ctx);
  drawTimeField(ctx);
  closeStatusRow(ctx, saved);
}

void statusHelp(Context& ctx) {
  ctx.status.lastSeconds = forceTimeField;
  const SavedScreen saved = openStatusRow(ctx);
  TextConsole& con = ctx.console();
  con.gotoXY(1, statusRow);
  con.clearEol();
  con.write(helpText);
  closeStatusRow(ctx, saved);
  if (!ctx.status.helpShown) {
    ctx.status.helpShown = true;
  } else {
    ctx.status.statusRedraw = true;
    ctx.status.helpShown = false;
  }
}

void ejectCaller(Context& ctx) {
  noteEndReason(ctx.sessionLog, EndReason::eject);
  doorWriteLine(ctx.screen, "");
  doorWriteLine(ctx.screen, "");
  setColours(ctx.screen, 15, 0);
  doorWriteLine(ctx.screen, ejectMessage);
  sayWhenReading(ctx.screen, ejectMessage);
  releaseSlice(ctx);
  doorDelay(ctx, ejectPauseMs);
  releaseSlice(ctx);
  endProgram(0);
}

std::uint8_t sysopFunction(Context& ctx, int key) {
  if (key < 1 || key > static_cast<int>(sysopKeys.size())) return 0;
  const SysopAction action = sysopKeys[key - 1];
  return action != nullptr ? action(ctx) : 0;
}

}  // namespace bh
