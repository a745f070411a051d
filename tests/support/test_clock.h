// A clock that tests set and advance; its delays advance it instead of waiting.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace bh {

class TestClock : public Clock {
 public:
  static constexpr std::int64_t msPerDay = 24LL * 3600 * 1000;

  void set(int hour, int minute, int second = 0, int hundredths = 0) {
    ms_ = ((hour * 60LL + minute) * 60 + second) * 1000 + hundredths * 10LL;
  }
  void setDate(int year, int month, int day, int dayOfWeek = 0) {
    date_ = CalendarDate{year, month, day, dayOfWeek};
  }
  // Moves time on; past midnight the time of day starts again at 00:00.
  void advance(std::int64_t ms) {
    ms_ += ms;
    micros_ += static_cast<std::uint64_t>(ms) * 1000;
    while (ms_ >= msPerDay) ms_ -= msPerDay;
  }

  TimeOfDay timeOfDay() override {
    std::int64_t s = ms_ / 1000;
    return TimeOfDay{static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60),
                     static_cast<int>(ms_ % 1000 / 10)};
  }
  CalendarDate date() override { return date_; }
  void delay(int ms) override {
    delayed += ms > 0 ? ms : 0;
    ++delays;
    if (ms > 0) advance(ms);
  }
  std::uint64_t microseconds() override { return ++micros_; }

  std::int64_t delayed = 0;  // total of all delays, ms
  int delays = 0;            // number of delay calls

 private:
  std::int64_t ms_ = 10LL * 3600 * 1000;  // 10:00:00
  std::uint64_t micros_ = 1;
  CalendarDate date_{2026, 12, 22, 2};
};

}  // namespace bh
