// Giving the processor away while the door has nothing to do.
#pragma once

#include <functional>

namespace bh {

// Runs inside a wait when a wake source saw one of its events.
using WakeHandler = std::function<void(short revents)>;

class Idle {
 public:
  virtual ~Idle() = default;
  // Blocks until input may have arrived (local keyboard or caller), a wake
  // source was served or a signal came, or at most maxMs milliseconds.
  virtual void waitForInput(int maxMs) = 0;

  // Adds fd to every wait from now on (see wake_sources.h): when poll()
  // reports one of events on it, handler runs inside the wait, and the wait
  // returns. The id removes it again.
  virtual int addWakeSource(int fd, short events, WakeHandler handler) = 0;
  virtual void removeWakeSource(int id) = 0;
  // Changes the events a source waits for, in place.
  virtual void setWakeEvents(int id, short events) = 0;

  // Sleeps maxMs milliseconds while serving the wake sources (not input).
  // False at once when there are none to serve: the caller sleeps on its
  // own clock then.
  virtual bool pauseServingSources(int /*ms*/) { return false; }
};

}  // namespace bh
