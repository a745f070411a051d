// The idle wait on Linux: poll() on the descriptors input can arrive on (the
// local keyboard's terminal, the caller's connection) for at most the given
// time, so a waiting door sleeps and a key wakes it at once. Other sources
// (the sysop's monitors) add their own descriptors and are served after each
// wait.
#pragma once

#include <vector>

#include "platform/idle.h"
#include "platform/polled_source.h"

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
  // A source asked for its descriptors at every wait and served after it,
  // until it is removed.
  void addSource(PolledSource* source);
  void removeSource(PolledSource* source);

  void waitForInput(int maxMs) override;

 private:
  std::vector<int> fds_;
  Connection* connection_ = nullptr;
  std::vector<PolledSource*> sources_;
};

}  // namespace bh
