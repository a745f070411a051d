// Time of day, date and delays.
#pragma once

#include <cstdint>

namespace bh {

struct TimeOfDay {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

struct CalendarDate {
  int year = 1980, month = 1, day = 1;
  int dayOfWeek = 0;  // 0 = Sunday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay timeOfDay() = 0;
  virtual CalendarDate date() = 0;
  // Waits ms milliseconds (a test clock advances instead).
  virtual void delay(int ms) = 0;
  // A monotonic count of microseconds, fine enough to seed a shuffle so that
  // two games dealt within the same second differ.
  virtual std::uint64_t microseconds() = 0;
};

}  // namespace bh
