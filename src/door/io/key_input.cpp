// Key waits over both keyboards: the caller's bytes through the serial layer
// and the local keyboard, whose F1-F10 go to the sysop's functions. A wait
// gives a time slice every 100 idle polls and, with the status line on,
// updates it on the first poll and then every 1001 polls. Between two polls
// that found nothing the door sleeps until input may have come or the next
// second begins; such a second stands for the idle polls of a whole status
// period, so it gives a slice and the next poll updates the status line:
// the time field changes every second and the timers trip on time, with one
// wake-up a second. A door whose status line nobody sees sleeps on to the
// second its timers act at (see sleepUntilNews).
#include "door/io/key_input.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "door/io/key_wait.h"
#include "door/io/serial_layer.h"
#include "door/run/session_log.h"
#include "door/io/caller_wait.h"
#include "door/io/colour_output.h"
#include "door/io/door_timers.h"
#include "door/io/idle_wait.h"
#include "door/io/reading_output.h"
#include "door/io/status_line.h"
#include "platform/clock.h"
#include "platform/console_view.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/text_console.h"

namespace bh {

namespace {

constexpr int pollsPerSlice = 100;
// The count runs 1..1001 and starts again; the status update is on count 1.
constexpr int pollsPerStatusUpdate = 1000;
// Keys in a row that found a byte at once (a flood) before the status update,
// and with it the time limit, runs all the same.
constexpr int keysPerStatusUpdate = 1001;
constexpr std::uint8_t ctrlA = 1, ctrlN = 14;
// Where a chat leaves the cursor, and so where every trailing page begins.
constexpr int trailingPageColumn = 1, trailingPageRow = 20;
// How long a caller's ESC waits for the rest of a cursor key. The bytes of
// one key leave a terminal together; on a slow line or over the Internet
// they may come in two reads a few milliseconds apart. A lone ESC reaches
// the door this much later.
constexpr int escapeWaitMs = 50;

// The local arrow keys are the board's keypad digits.
struct ArrowKey {
  std::uint8_t scanCode;
  std::uint8_t key;
};
constexpr ArrowKey localArrows[] = {
    {scan::up, '8'}, {scan::down, '2'}, {scan::left, '4'}, {scan::right, '6'}};

// One local key: a plain byte, or an extended key whose F1-F10 are handed to
// the sysop's functions. 0 when nothing usable was read.
std::uint8_t localKey(KeyWait& wait) {
  Keyboard& kb = wait.keyboard();
  std::uint8_t key = kb.readKey();
  if (key != 0) return key;
  if (!kb.keyPressed()) return 0;
  const std::uint8_t code = kb.readKey();
  if (code >= scan::f1 && code <= scan::f10) return wait.keys.sysopKeysOff ? 0 : sysopFunction(wait, code - scan::f1 + 1);
  // In a chat the arrows move nothing and type nothing.
  for (const ArrowKey& a : localArrows)
    if (a.scanCode == code) return wait.keys.inChat ? 0 : wait.screen.screenReader ? arrowApart(a.key) : a.key;
  return 0;
}

// Takes in the rest of a cursor key the caller has begun, waiting for it at
// most escapeWaitMs; what has not come by then passes on as it stands.
void completeSequence(KeyWait& wait, SerialLayer& port, CursorKeyDecoder& decoder) {
  CallerDeadline deadline(wait.clock(), escapeWaitMs);
  const bool whole = waitOnCaller(wait, deadline, [&] {
    if (!port.commCarrier()) carrierLost(wait.screen);
    while (decoder.holding() && !decoder.keyReady() && port.commCharsWaiting()) decoder.take(port.commReceive());
    return !decoder.holding() || decoder.keyReady();
  });
  if (!whole) decoder.expire();
}

// The caller's next key, 0 when none has come: bytes through the cursor-key
// decoder, so an arrow arrives as its digit.
std::uint8_t callerKey(KeyWait& wait, SerialLayer& port) {
  CursorKeyDecoder& decoder = wait.keys.callerKeys;
  // Where the arrows mean nothing (a chat, a line being typed) they are dropped.
  decoder.dropArrows(wait.keys.inChat || wait.keys.typingLine);
  decoder.arrowsApart(wait.screen.screenReader);
  if (!decoder.keyReady()) {
    if (!decoder.holding()) {
      if (!port.commCharsWaiting()) return 0;
      decoder.take(port.commReceive());
    }
    if (decoder.holding()) completeSequence(wait, port, decoder);
  }
  return decoder.keyReady() ? decoder.nextKey() : 0;
}

std::uint8_t waitKey(KeyWait& wait) {
  KeyState& keys = wait.keys;
  keys.pollCount = 0;
  keys.keyFromRemote = false;
  for (;;) {
    std::uint8_t key = std::exchange(keys.heldLocalKey, 0);
    if (!wait.screen.localMode) {
      SerialLayer& port = wait.screen.serial();
      if (!port.commCarrier()) carrierLost(wait.screen);
      if (key == 0) {
        key = callerKey(wait, port);
        if (key != 0) keys.keyFromRemote = true;
      }
    } else {
      endIfStopRequested(wait);
    }
    // A local key read in the same poll as the caller's key is held for the
    // next call: neither is lost, and the caller who keeps typing cannot keep
    // the sysop's keys waiting.
    if (wait.keyboard().keyPressed()) {
      const std::uint8_t local = localKey(wait);
      if (key == 0)
        key = local;
      else if (local != 0)
        keys.heldLocalKey = local;
    }
    if (key != 0) {
      keys.lastKeyUs = wait.clock().microseconds();
      if (wait.statusLineOn && ++keys.keysSinceStatus >= keysPerStatusUpdate) {
        keys.keysSinceStatus = 0;
        statusUpdate(wait);
      }
      return key;
    }

    if (keys.pollCount % pollsPerSlice == pollsPerSlice - 1) releaseSlice(wait);
    ++keys.pollCount;
    if (wait.statusLineOn && keys.pollCount == 1) {
      keys.keysSinceStatus = 0;
      statusUpdate(wait);
    }
    // Kept in range whether or not the status line is on, so the count never
    // wraps negative and the time slices go on.
    if (keys.pollCount > pollsPerStatusUpdate) keys.pollCount = 0;
    // A byte that made no key (a NUL, a dropped cursor key, a position
    // report) costs nothing: what the caller sent behind it is read at once.
    if (!wait.screen.localMode && wait.screen.serial().commCharsWaiting()) continue;
    if (sleepUntilNews(wait)) {
      releaseSlice(wait);
      keys.pollCount = 0;
      for (const auto& hook : keys.everySecond) hook();
    }
  }
}

// In the screen-reader mode a key that does nothing is said, as the caller
// cannot see that nothing changed. A line feed (the rest of some terminals'
// ENTER) and the other control bytes pass in silence.
void tellUnusedKey(KeyWait& wait, std::uint8_t key) {
  if (!readingMode(wait.screen)) return;
  if (key == ' ')
    sayLine(wait.screen, "Space does nothing here.");
  else if (key > ' ' && key < 0x7F)
    sayLine(wait.screen, std::string("The key ") + static_cast<char>(key) + " does nothing here.");
  else if (key == key::escape || key >= 0x80)
    sayLine(wait.screen, "That key does nothing here.");
}

std::uint8_t upperKey(std::uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

}  // namespace

void keepSysopKeysFromCallers(KeyWait& wait, const std::vector<std::string>& args) {
  const bool localAsked = !args.empty() && (args.front() == "/L" || args.front() == "/l");
  ConsoleView* view = wait.view;
  if (!wait.screen.localMode || localAsked || view == nullptr || !view->hasScreen() || view->loginTerminal()) return;
  wait.keys.sysopKeysOff = true;
  logEvent(wait.log, "a local game from the drop file on a terminal nobody logged in on (a BBS's, a caller may be at it): "
                "the sysop keys are off; brambleholt /L plays a local game with them");
}

std::uint8_t callerLineKey(KeyWait& wait) {
  // A sequence is completed within the call, so the arrows are dropped for
  // this key alone.
  wait.keys.typingLine = true;
  const std::uint8_t key = callerKey(wait, wait.screen.serial());
  wait.keys.typingLine = false;
  return key;
}

KeySet keySet(std::string_view keys) {
  KeySet set;
  for (char c : keys) set.set(static_cast<std::uint8_t>(c));
  return set;
}

std::uint8_t getKey(KeyWait& wait) {
  for (;;) {
    const std::uint8_t key = waitKey(wait);
    if (key != ctrlA && key != ctrlN) return key;
  }
}

std::uint8_t hotKey(KeyWait& wait, const KeySet& allowed) {
  KeyState& keys = wait.keys;
  std::uint8_t key = 0;
  for (;;) {
    keys.promptColumn = static_cast<std::uint8_t>(wait.screen.console().whereX());
    keys.promptRow = static_cast<std::uint8_t>(wait.screen.console().whereY());
    keys.lastActivity = minuteOfDay(wait);
    key = getKey(wait);
    if (key == chatDoneKey && keys.helpPage < wait.trailingPages.size()) {
      if (TrailingPage page = wait.trailingPages[keys.helpPage]) {
        // Key 3 also comes from Ctrl-C on either keyboard, with no chat
        // before it: the page is drawn over its own rows all the same.
        TextConsole& console = wait.screen.console();
        if (console.whereX() != trailingPageColumn || console.whereY() != trailingPageRow) {
          doorGoto(wait.screen, trailingPageColumn, trailingPageRow);
        }
        page();
      }
    }
    key = upperKey(key);
    if (allowed.test(key)) break;
    tellUnusedKey(wait, key);
  }
  keys.helpPage = 0;
  return key;
}

bool keyWaiting(KeyWait& wait) {
  if (wait.keys.heldLocalKey != 0) return true;
  // Keys the caller's decoder has ready or is completing count as waiting.
  const CursorKeyDecoder& decoder = wait.keys.callerKeys;
  if (!wait.screen.localMode && (decoder.keyReady() || decoder.holding() || wait.screen.serial().commCharsWaiting()))
    return true;
  return wait.keyboard().keyPressed();
}

ElapsedTime elapsedTime(int nowHour, int nowMinute, int nowSecond, int startHour, int startMinute,
                        int startSecond) {
  if (nowHour < startHour) nowHour += 24;
  const std::int32_t d = (nowHour * 3600 + nowMinute * 60 + nowSecond) -
                         (startHour * 3600 + startMinute * 60 + startSecond);
  ElapsedTime e;
  e.hours = d < 3600 ? 0 : d / 3600;
  const std::int32_t r = d - e.hours * 3600;
  e.minutes = r < 60 ? 0 : r / 60;
  e.seconds = r - e.minutes * 60;
  return e;
}

std::int16_t timeLeft(KeyWait& wait) { return timeLeftAt(wait, wait.clock().timeOfDay()); }

std::int16_t timeLeftAt(KeyWait& wait, const TimeOfDay& now) {
  const KeyState& k = wait.keys;
  const ElapsedTime e = elapsedTime(now.hour, now.minute, now.second, k.startHour, k.startMinute, k.startSecond);
  const std::int32_t left = wait.minutesLeft - (e.hours * 60 + e.minutes) + k.timeAdjust;
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(left, INT16_MIN, INT16_MAX));
}

}  // namespace bh
