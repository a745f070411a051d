// The idle wait on Linux: one poll() on the one registry of sources (see
// wake_sources.h): the descriptors input can arrive on (the local keyboard's
// terminal, the caller's connection) and the wake sources, for at most the
// given time, so a waiting door sleeps and a key, a served source or a
// signal wakes it at once.
#pragma once

#include <map>

#include "platform/idle.h"
#include "platform/wake_sources.h"

namespace bh {

class Connection;

class PollIdle : public Idle {
 public:
  // Watches fd for input; negative descriptors are ignored. A descriptor
  // that hangs up is no longer watched: no more input can come from it, and
  // it would wake every wait at once.
  void watch(int fd);
  void unwatch(int fd);
  // The caller's connection, asked for its descriptor on every wait, since
  // it may be opened or replaced after the wait was set up; told when input
  // is ready on it. Null for none.
  void watchConnection(Connection* connection);

  void waitForInput(int maxMs) override;
  int addWakeSource(int fd, short events, WakeHandler handler) override;
  void removeWakeSource(int id) override { sources_.remove(id); }
  void setWakeEvents(int id, short events) override { sources_.setEvents(id, events); }
  bool pauseServingSources(int ms) override;

 private:
  int connectionDescriptor() const;

  WakeSources sources_;
  std::map<int, int> watched_;  // descriptor -> its source
  Connection* connection_ = nullptr;
  int connectionSource_ = 0;
};

}  // namespace bh
