/*
 * Supplies wall-clock time and elapsed time from two different clocks. Time of day and date share
 * one local-time conversion and follow changes to the system time; microseconds() counts on the
 * steady clock, so its values serve only for differences between calls.
 */
#include "platform/system_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace bh {

namespace {

std::tm localNow(long* microsecondsOut) {
  auto now = std::chrono::system_clock::now();
  auto since = now.time_since_epoch();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  if (microsecondsOut) {
    *microsecondsOut = static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(since).count() % 1000000);
  }
  return tm;
}

}  // namespace

TimeOfDay SystemClock::timeOfDay() {
  long micros = 0;
  std::tm tm = localNow(&micros);
  // Micros and seconds come from the same clock reading, so they agree at a second's turn.
  // Division truncates: 987654 gives 98 hundredths, never 100.
  return TimeOfDay{tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(micros / 10000)};
}

CalendarDate SystemClock::date() {
  std::tm tm = localNow(nullptr);
  return CalendarDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

void SystemClock::delay(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::uint64_t SystemClock::microseconds() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace bh
