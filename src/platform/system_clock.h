// The host's clock: local time of day and date, real delays.
#pragma once

#include "platform/clock.h"

namespace bh {

class SystemClock : public Clock {
 public:
  TimeOfDay timeOfDay() override;
  CalendarDate date() override;
  void delay(int ms) override;
  std::uint64_t microseconds() override;
};

}  // namespace bh
