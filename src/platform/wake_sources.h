// The one registry of what a wait looks after: the descriptors input arrives
// on (the local keyboard's terminal, the caller's connection) and the ones
// other parts of the door want served while it waits (a monitor's socket, a
// signal's pipe). Each wait adds them to its poll set and runs a source's
// handler, from inside the wait, when poll() reports one of its events. A
// source's events change in place (a monitor that has output waiting asks
// for POLLOUT too); a handler may add or remove sources, its own included.
//
//   const int id = idle.addWakeSource(fd, POLLIN, [&](short revents) { ... });
//   idle.setWakeEvents(id, POLLIN | POLLOUT);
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

// A descriptor asked for at every wait (one that is opened later or
// replaced); negative while there is none.
using DescriptorOf = std::function<int()>;

// Input sources make a wait end as any source does, but a pause that serves
// the wake sources only (not input) leaves them out.
enum class SourceKind { wake, input };

class WakeSources {
 public:
  // Ids are never 0 and never reused.
  int add(int fd, short events, WakeHandler handler, SourceKind kind = SourceKind::wake);
  int add(DescriptorOf fd, short events, WakeHandler handler, SourceKind kind = SourceKind::wake);
  void remove(int id);
  // The events a source waits for from the next wait on.
  void setEvents(int id, short events);
  // No source of the kind is left (wake: the ones a pause serves).
  bool empty(SourceKind kind = SourceKind::wake) const;

  // Appends one entry per source to set, in order; only the wake sources
  // unless withInput.
  void appendTo(std::vector<pollfd>& set, bool withInput = true) const;
  // After poll(): set[first...] are the entries appendTo added (with the
  // same withInput). Runs the handler of every source that saw events; true
  // when one ran.
  bool dispatch(const std::vector<pollfd>& set, std::size_t first, bool withInput = true);

 private:
  struct Source {
    int id;
    int fd;
    DescriptorOf descriptor;  // asked instead of fd when set
    short events;
    WakeHandler handler;
    SourceKind kind;
    bool removed = false;
  };
  bool inSet(const Source& s, bool withInput) const {
    return !s.removed && (withInput || s.kind == SourceKind::wake);
  }
  std::vector<Source> sources_;
  int nextId_ = 1;
  bool dispatching_ = false;
};

}  // namespace bh
