// Descriptors other parts of the door want looked after while it waits (a
// monitor's socket, a signal's pipe): each wait adds them to its poll set and
// runs a source's handler, from inside the wait, when poll() reports one of
// its events. A handler may add or remove sources, its own included.
//
//   const int id = idle.addWakeSource(fd, POLLIN, [&](short revents) { ... });
//   ...
//   idle.removeWakeSource(id);
#pragma once

#ifdef _WIN32
#include <winsock2.h>  // pollfd and the POLL event bits
#else
#include <poll.h>
#endif

#include <cstddef>
#include <vector>

#include "platform/idle.h"

namespace bh {

class WakeSources {
 public:
  // Ids are never 0 and never reused.
  int add(int fd, short events, WakeHandler handler);
  void remove(int id);
  bool empty() const;

  // Appends one entry per source to set, in order.
  void appendTo(std::vector<pollfd>& set) const;
  // After poll(): set[first...] are the entries appendTo added. Runs the
  // handler of every source that saw events; true when one ran.
  bool dispatch(const std::vector<pollfd>& set, std::size_t first);

 private:
  struct Source {
    int id;
    int fd;
    short events;
    WakeHandler handler;
    bool removed = false;
  };
  std::vector<Source> sources_;
  int nextId_ = 1;
  bool dispatching_ = false;
};

}  // namespace bh
