// The status row (row 25) of the local console and the sysop's function
// keys. Everything drawn here is local only; each drawing widens the window
// to the full screen and puts the window, colours and cursor back afterwards.
#include "door/io/status_line.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "door/io/key_wait.h"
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

SavedScreen openStatusRow(KeyWait& wait) {
  TextConsole& con = wait.screen.console();
  SavedScreen saved{con.cursorColumn(), con.cursorRow(), con.window(), wait.screen.term.localForeNow,
                    wait.screen.term.localBackNow};
  cursorOff(wait.screen);
  con.setWindow(1, 1, TextConsole::columns, TextConsole::rows);
  localFore(wait.screen, wait.screen.statusForeground);
  localBack(wait.screen, wait.screen.statusBackground);
  return saved;
}

void closeStatusRow(KeyWait& wait, const SavedScreen& saved) {
  TextConsole& con = wait.screen.console();
  localFore(wait.screen, saved.fore);
  localBack(wait.screen, saved.back);
  con.setWindow(saved.window.left, saved.window.top, saved.window.right, saved.window.bottom);
  con.gotoXY(saved.column - saved.window.left + 1, saved.row - saved.window.top + 1);
  if (!wait.screen.localScreenOff) cursorOn(wait.screen);
}

void drawFullLine(KeyWait& wait) {
  TextConsole& con = wait.screen.console();
  con.gotoXY(1, statusRow);
  con.clearEol();
  con.write(cleanName(wait.userFirstName.str() + " " + wait.userLastName.str()));
  const std::string title = std::string(programTitle) + " - Node " + std::to_string(wait.nodeNumber);
  con.gotoXY(titleCentre - static_cast<int>(title.size()) / 2, statusRow);
  con.write(title);
  wait.status.statusRedraw = false;
  wait.status.lastSeconds = forceTimeField;
}

// The caller's remaining time in seconds, as the time field counts it.
std::int32_t secondsLeft(KeyWait& wait) {
  const TimeOfDay now = wait.clock().timeOfDay();
  const KeyState& k = wait.keys;
  const ElapsedTime e = elapsedTime(now.hour, now.minute, now.second, k.startHour, k.startMinute, k.startSecond);
  return (wait.minutesLeft + k.timeAdjust) * 60 - (e.hours * 3600 + e.minutes * 60 + e.seconds);
}

// The field's seven columns end at column 80, and a write to that last cell
// of the screen scrolls the console: at most 999:59 is shown, while the
// timers count the true figure.
constexpr std::int32_t mostSecondsShown = 999 * 60 + 59;

void drawTimeField(KeyWait& wait) {
  const std::int32_t t = std::clamp<std::int32_t>(secondsLeft(wait), 0, mostSecondsShown);
  const auto s = static_cast<std::uint16_t>(t % 60);
  if (s == wait.status.lastSeconds) return;
  TextConsole& con = wait.screen.console();
  con.gotoXY(timeColumn, statusRow);
  con.clearEol();
  con.write(std::to_string(t / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s));
  wait.status.lastSeconds = s;
}

void adjustTime(KeyWait& wait, int minutes) {
  // The sysop may press F7 or F8 any number of times; the count stops at its
  // limits instead of wrapping round.
  const int v = wait.keys.timeAdjust + minutes;
  wait.keys.timeAdjust = static_cast<std::int16_t>(std::clamp<int>(v, std::numeric_limits<std::int16_t>::min(),
                                                             std::numeric_limits<std::int16_t>::max()));
}

using SysopAction = std::uint8_t (*)(KeyWait&);

std::uint8_t helpKey(KeyWait& wait) {
  statusHelp(wait);
  return 0;
}
std::uint8_t chatKey(KeyWait& wait) {
  // Only while a prompt that can repaint its page waits; a chat inside a
  // chat is not opened.
  if (wait.keys.helpPage == 0 || wait.keys.inChat) return 0;
  sysopChat(wait);
  return chatDoneKey;
}
std::uint8_t moreTimeKey(KeyWait& wait) {
  adjustTime(wait, minutesPerAdjust);
  return 0;
}
std::uint8_t lessTimeKey(KeyWait& wait) {
  adjustTime(wait, -minutesPerAdjust);
  return 0;
}
std::uint8_t ejectKey(KeyWait& wait) { ejectCaller(wait); }

// F1..F10; an empty entry does nothing.
constexpr std::array<SysopAction, 10> sysopKeys = {
    helpKey, chatKey, nullptr, nullptr, nullptr, nullptr, moreTimeKey, lessTimeKey, nullptr, ejectKey,
};

}  // namespace

void statusUpdate(KeyWait& wait) {
  const SavedScreen saved = openStatusRow(wait);
  if (wait.status.statusRedraw) drawFullLine(wait);
  inactivityCheck(wait, saved.fore, saved.back);
  timeLimitCheck(wait);
  drawTimeField(wait);
  closeStatusRow(wait, saved);
}

void statusHelp(KeyWait& wait) {
  wait.status.lastSeconds = forceTimeField;
  const SavedScreen saved = openStatusRow(wait);
  TextConsole& con = wait.screen.console();
  con.gotoXY(1, statusRow);
  con.clearEol();
  con.write(helpText);
  closeStatusRow(wait, saved);
  if (!wait.status.helpShown) {
    wait.status.helpShown = true;
  } else {
    wait.status.statusRedraw = true;
    wait.status.helpShown = false;
  }
}

void ejectCaller(KeyWait& wait) {
  noteEndReason(wait.log.record, EndReason::eject);
  doorWriteLine(wait.screen, "");
  doorWriteLine(wait.screen, "");
  setColours(wait.screen, 15, 0);
  doorWriteLine(wait.screen, ejectMessage);
  sayWhenReading(wait.screen, ejectMessage);
  releaseSlice(wait);
  doorDelay(wait, ejectPauseMs);
  releaseSlice(wait);
  endProgram(0);
}

std::uint8_t sysopFunction(KeyWait& wait, int key) {
  if (key < 1 || key > static_cast<int>(sysopKeys.size())) return 0;
  const SysopAction action = sysopKeys[key - 1];
  return action != nullptr ? action(wait) : 0;
}

}  // namespace bh
