// The inactivity timeout (2 whole minutes without a hot-key wait starting or
// a chat ending) and the caller's time limit (below 1 minute left).
#include "door/io/door_timers.h"

#include "door/io/key_wait.h"
#include "door/run/program_exit.h"
#include "door/run/session_log.h"
#include "door/io/ansi_render.h"
#include "door/io/colour_output.h"
#include "door/io/key_input.h"
#include "door/io/reading_output.h"
#include "door/io/text_format.h"
#include "platform/clock.h"
#include "platform/text_console.h"

namespace bh {

namespace {

constexpr int inactivityMinutes = 2;
// A wait begun from 23:57 on can still be running at midnight; at minute 0
// its start is taken as 00:00.
constexpr int midnightResetAfter = 1436;
constexpr const char* asleepMessage = "`%***  `@I guess you fell asleep!  `%***";

constexpr int secondsPerDay = 24 * 3600;

// lastActivity as the inactivity check takes it during minute `now`.
int activityMinuteAt(const KeyState& keys, int now) {
  return now == 0 && keys.lastActivity > midnightResetAfter ? 0 : keys.lastActivity;
}

bool timedOutAt(const KeyState& keys, int now) {
  return now > activityMinuteAt(keys, now) + inactivityMinutes && now > inactivityMinutes && !keys.inChat;
}

TimeOfDay atSecondOfDay(int second) {
  return TimeOfDay{second / 3600, second / 60 % 60, second % 60, 0};
}

}  // namespace

std::optional<int> secondsUntilTimersAct(KeyWait& wait, int horizon) {
  if (!wait.statusLineOn) return std::nullopt;
  const KeyState& keys = wait.keys;
  const TimeOfDay now = wait.clock().timeOfDay();
  const int start = (now.hour * 60 + now.minute) * 60 + now.second;
  for (int ahead = 1; ahead <= horizon; ++ahead) {
    const TimeOfDay t = atSecondOfDay((start + ahead) % secondsPerDay);
    const int minute = t.hour * 60 + t.minute;
    const bool midnightReset = minute == 0 && keys.lastActivity > midnightResetAfter;
    if (midnightReset || timedOutAt(keys, minute) || timeLeftAt(wait, t) < 1) return ahead;
  }
  return std::nullopt;
}

std::uint16_t minuteOfDay(KeyWait& wait) {
  const TimeOfDay t = wait.clock().timeOfDay();
  return static_cast<std::uint16_t>(t.hour * 60 + t.minute);
}

void inactivityCheck(KeyWait& wait, std::uint8_t savedFore, std::uint8_t savedBack) {
  KeyState& keys = wait.keys;
  const int now = minuteOfDay(wait);
  keys.lastActivity = static_cast<std::uint16_t>(activityMinuteAt(keys, now));
  if (timedOutAt(keys, now)) {
    noteEndReason(wait.log.record, EndReason::inactivity);
    cursorOn(wait.screen);
    localFore(wait.screen, savedFore);
    localBack(wait.screen, savedBack);
    wait.screen.console().setWindow(1, 1, TextConsole::columns, TextConsole::rows - 1);
    doorGoto(wait.screen, 1, 23);
    doorClearEol(wait.screen);
    codedWriteLine(wait.screen, centreText(asleepMessage, 76));
    sayWhenReading(wait.screen, asleepMessage);
    endProgram(0);
  }
}

void timeLimitCheck(KeyWait& wait) {
  if (timeLeft(wait) < 1) {
    noteEndReason(wait.log.record, EndReason::timeLimit);
    cursorOn(wait.screen);
    doorWriteLine(wait.screen, "");
    sayWhenReading(wait.screen, "");  // off the line the caller may be typing on
    sayWhenReading(wait.screen, "Your time is up. Back to the BBS.");
    endProgram(0);
  }
}

}  // namespace bh
