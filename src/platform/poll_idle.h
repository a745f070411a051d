// The idle wait on Linux: one poll() on the descriptors input can arrive on
// (the local keyboard's terminal, the caller's connection) and the wake
// sources, for at most the given time, so a waiting door sleeps and a key,
// a served source or a signal wakes it at once.
#pragma once

#include <vector>

#include "platform/idle.h"
#include "platform/wake_sources.h"

namespace bh {

class Connection;

class PollIdle : public Idle {
 public:
  // Watches fd for input; negative descriptors are ignored.
  void watch(int fd);
  void unwatch(int fd);
  // The caller's connection, asked for its descriptor on every wait, since
  // it may be opened or replaced after the wait was set up. Null for none.
  void watchConnection(Connection* connection) { connection_ = connection; }

  void waitForInput(int maxMs) override;
  int addWakeSource(int fd, short events, WakeHandler handler) override;
  void removeWakeSource(int id) override { sources_.remove(id); }
  bool pauseServingSources(int ms) override;

 private:
  std::vector<int> fds_;
  WakeSources sources_;
  Connection* connection_ = nullptr;
};

}  // namespace bh
