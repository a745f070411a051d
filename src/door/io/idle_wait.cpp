// The multitasker found at start-up and how each kind is given idle time,
// through the DOS services in wait.dos; and the key wait's sleep in
// the platform's idle wait, which ends when input may have arrived.
#include "door/io/idle_wait.h"

#include <algorithm>
#include <array>
#include <optional>

#include "door/io/key_wait.h"
#include "door/io/door_timers.h"
#include "door/run/program_exit.h"
#include "door/run/session_log.h"
#include "platform/clock.h"
#include "platform/text_console.h"
#include "platform/connection.h"
#include "platform/console_view.h"
#include "platform/free_memory.h"
#include "platform/idle.h"
#include "platform/interrupts.h"

namespace bh {

namespace {

// A sleep ends this long after the second it waits for has begun: the clock
// is read in hundredths, and waking a little late is better than waking just
// before the second and sleeping again.
constexpr int pastTheSecondMs = 5;
// A caller who is typing gets his next key answered sooner when the door
// sleeps in short steps: a task that slept up to a second waits longer for a
// processor on a busy machine (50 doors typing 10 keys a second at load 41-50:
// p99 key to screen 3.5-4.3 ms with one-second sleeps, 2.2-2.5 ms with 40 ms
// ones). So for a second after a key the waits are this short; an idle door
// still wakes once a second.
constexpr int typingStepMs = 40;
constexpr std::uint64_t typingWindowUs = 1000000;
// Where nothing is shown every second, a wait sleeps until the timers have
// something to do, but wakes at least this often: a clock that was set, or
// a monitor socket tried again, is seen within it.
constexpr int longestSleepSeconds = 40;
// Two wakes a long sleep is split into are at least this far apart, which
// keeps a door nobody watches at one wake in 20 s or fewer.
constexpr int shortestSplitSeconds = 20;
static_assert(longestSleepSeconds >= 2 * shortestSplitSeconds, "a split must leave both parts their shortest");
// lastSeconds that has the status update draw the time field.
constexpr std::uint16_t timeFieldRedraw = 999;

constexpr std::uint8_t dosInt = 0x21, multiplexInt = 0x2F, dosIdleInt = 0x28, systemInt = 0x15;

enum class Give { dosIdle, desqviewPause, releaseVm, releaseVmThenDosIdle };

constexpr std::array<Give, 7> giveByKind = {
    Give::dosIdle,               // 0 nothing
    Give::desqviewPause,         // 1 DESQview (when aware)
    Give::releaseVm,             // 2 Windows 3.x enhanced
    Give::releaseVmThenDosIdle,  // 3 OS/2
    Give::releaseVm,             // 4 Windows NT
    Give::releaseVm,             // 5 DOS 5+ with the /W switch
    Give::dosIdle,               // 6 DOS 5+
};

void call(InterruptServices& dos, std::uint8_t vector, std::uint16_t ax) {
  Registers r;
  r.ax = ax;
  dos.intr(vector, r);
}

Registers desqviewCheck() {
  Registers r;
  r.ax = 0x2B01;
  r.cx = 0x4445;  // "DE"
  r.dx = 0x5351;  // "SQ"
  return r;
}

void giveTime(KeyWait& wait, InterruptServices& dos) {
  std::uint8_t kind = wait.multitasker;
  if (kind >= giveByKind.size()) return;
  switch (giveByKind[kind]) {
    case Give::dosIdle:
      call(dos, dosIdleInt, 0);
      break;
    case Give::desqviewPause:
      if (!wait.dvAware) break;
      call(dos, systemInt, 0x101A);  // switch to DESQview's stack
      call(dos, systemInt, 0x1000);  // pause
      call(dos, systemInt, 0x1025);  // switch back
      break;
    case Give::releaseVm:
      call(dos, multiplexInt, 0x1680);
      break;
    case Give::releaseVmThenDosIdle:
      call(dos, multiplexInt, 0x1680);
      call(dos, dosIdleInt, 0);
      break;
  }
}

// The key wait keeps its once-a-second status tick where something changes
// each second for somebody to see (the sysop's console with its status line,
// an attached monitor), and where the caller's hang-up shows only when asked
// for.
bool tickEverySecond(KeyWait& wait) {
  ConsoleView* view = wait.view;
  if (wait.statusLineOn && view != nullptr && view->hasScreen()) return true;
  if (wait.consoleWatched && wait.consoleWatched()) return true;
  const Connection* link = wait.connection;
  return !wait.screen.localMode && link != nullptr && !link->hangUpWakes();
}

// Whole seconds a wait nobody watches sleeps: to the second the timers act
// at, or in parts of a length between the two bounds above.
int secondsToSleep(KeyWait& wait) {
  const std::optional<int> due = secondsUntilTimersAct(wait, longestSleepSeconds + shortestSplitSeconds);
  if (!due) return longestSleepSeconds;
  if (*due <= longestSleepSeconds) return *due;
  return std::min(longestSleepSeconds, *due - shortestSplitSeconds);
}

}  // namespace

std::uint8_t detectMultitasker(InterruptServices& dos) {
  Registers r;
  r.ax = 0x3000;
  dos.intr(dosInt, r);
  const std::uint8_t major = r.al();
  const bool os2 = major == 10 || major == 20;

  bool desqview = false;
  if (!os2) {
    Registers dv = desqviewCheck();
    dos.intr(dosInt, dv);
    desqview = dv.al() != 0xFF;
  }

  bool windows = false;
  if (!os2 && !desqview) {
    Registers w;
    w.ax = 0x1600;
    dos.intr(multiplexInt, w);
    const std::uint8_t al = w.al();
    windows = al != 0x00 && al != 0x01 && al != 0x80 && al != 0xFF;
  }

  bool windowsNt = false;
  std::uint8_t trueMajor = 0;
  if (!os2 && !desqview && !windows && major >= 5 && major <= 9) {
    Registers t;
    t.ax = 0x3306;
    dos.intr(dosInt, t);
    windowsNt = t.bx == 0x3205;  // true version 5.50
    trueMajor = t.bl();
  }

  if (desqview) return 1;
  if (windows) return 2;
  if (os2) return 3;
  if (windowsNt) return 4;
  if (trueMajor >= 5) return 5;
  return 0;
}

void flushBeforeWait(KeyWait& wait) {
  for (const auto& hook : wait.beforeWait) hook();
}

void releaseSlice(KeyWait& wait) {
  if (wait.dos != nullptr) giveTime(wait, *wait.dos);
}

bool sleepUntilNews(KeyWait& wait) {
  flushBeforeWait(wait);
  Clock& clock = wait.clock();
  const TimeOfDay before = clock.timeOfDay();
  int waitMs = (100 - before.hundredths) * 10 + pastTheSecondMs;
  const std::uint64_t lastKey = wait.keys.lastKeyUs;
  if (lastKey != 0 && clock.microseconds() - lastKey < typingWindowUs) {
    waitMs = std::min(waitMs, typingStepMs);
  } else if (!tickEverySecond(wait)) {
    waitMs += (secondsToSleep(wait) - 1) * 1000;
    // The time field may come back on the seconds it showed; drawn all the
    // same, it is what a door that woke every second would show.
    wait.status.lastSeconds = timeFieldRedraw;
    returnFreeMemory();
  }
  if (wait.idle != nullptr) wait.idle->waitForInput(waitMs);
  const TimeOfDay after = clock.timeOfDay();
  return after.second != before.second || after.minute != before.minute || after.hour != before.hour;
}

void pauseFor(KeyWait& wait, int ms) {
  if (wait.idle == nullptr || !wait.idle->pauseServingSources(ms)) wait.clock().delay(ms);
}

void doorDelay(KeyWait& wait, int ms) {
  endIfStopRequested(wait);
  flushBeforeWait(wait);
  pauseFor(wait, ms);
}

void endIfStopRequested(KeyWait& wait) {
  if (wait.screen.exiting || !wait.stopRequested || !wait.stopRequested()) return;
  noteEndReason(wait.log.record, EndReason::stopSignal);
  wait.screen.console().newLine();
  wait.screen.console().write("Stopped by a signal, returning to BBS.");
  wait.screen.console().newLine();
  endProgram(0);
}

void readingPause(KeyWait& wait, int ms) {
  if (wait.view != nullptr && wait.view->hasScreen()) {
    doorDelay(wait, ms);
  } else {
    flushBeforeWait(wait);
  }
}

}  // namespace bh
