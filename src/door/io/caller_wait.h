// The door's one way of waiting on the caller with a deadline: for the rest
// of a cursor key, a terminal's answer to a probe, a logon line's next key,
// a link's handshake. Each wait asks its own question of what has come (and
// watches for its own kind of hang-up); between questions the caller gets
// the output gathered for him and the door sleeps until input may have come,
// never past the deadline.
#pragma once

#include <cstdint>
#include <functional>

namespace bh {

class Clock;
struct KeyWait;

class CallerDeadline {
 public:
  // ms from now.
  CallerDeadline(Clock& clock, int ms);
  // Counts from now again (a key came: the wait is for the next one).
  void restart();
  bool passed() const;
  // What is left, rounded up to a whole millisecond; 0 once passed.
  int leftMs() const;

 private:
  Clock& clock_;
  std::uint64_t lengthUs_;
  std::uint64_t endUs_;
};

// Asks over() until it answers that the wait is over (true), or until the
// deadline passes first (false). over() is asked at once, and again after
// every sleep; a sleep lasts sliceMs, a slice of a long wait in which the
// hooks run again (0: the rest of the deadline, for a short wait).
bool waitOnCaller(KeyWait& wait, CallerDeadline& deadline, const std::function<bool()>& over, int sliceMs = 0);

}  // namespace bh
