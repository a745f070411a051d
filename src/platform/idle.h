// Giving the processor away while the door has nothing to do.
#pragma once

namespace bh {

class Idle {
 public:
  virtual ~Idle() = default;
  // Returns when input may have arrived (local keyboard or caller) or after
  // at most maxMs milliseconds, whichever is first.
  virtual void waitForInput(int maxMs) = 0;
};

}  // namespace bh
