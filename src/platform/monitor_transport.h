// How the monitor server reaches its monitors, apart from what it tells them:
// a listener that takes connections under a name, and the connections it
// hands out, each read and written without blocking and served inside the
// door's idle wait. A UNIX socket in the door's folder is one side, a named
// pipe on Windows the other; the server (monitor_server.h) is the same over
// both.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/idle.h"

namespace bh {

// What the door's wait saw on a monitor's connection.
struct PeerEvents {
  bool input = false;   // bytes, or the end, may be read
  bool output = false;  // there may be room to write again
  bool failed = false;  // the connection is broken
};
using PeerHandler = std::function<void(PeerEvents)>;

// One monitor's connection.
class MonitorPeer {
 public:
  virtual ~MonitorPeer() = default;
  // Bytes of data the connection took: 0 when it has no room now, -1 when
  // the monitor has gone.
  virtual long write(std::string_view data) = 0;
  // Bytes read into buffer: 0 when none wait now, -1 when the monitor has gone.
  virtual long read(char* buffer, std::size_t size) = 0;
  // Whether the wait also tells when there is room to write again.
  virtual void watchOutput(bool output) = 0;
  // The monitor runs as a user allowed to attach (checked where the
  // transport can tell; where it cannot, its access rights did it).
  virtual bool mayAttach() const = 0;
};

class MonitorListener {
 public:
  virtual ~MonitorListener() = default;
  // Listens under name; onConnect runs inside the door's wait when monitors
  // may be accepted. Nothing when listening; otherwise why not.
  virtual std::optional<std::string> open(const std::string& name, std::function<void()> onConnect) = 0;
  virtual bool listening() const = 0;
  // After open() found the name held by another running door: tries it
  // again, cheaply (see MonitorServer::retry). True once listening.
  virtual bool retry() = 0;
  // A monitor that has connected, or null when none waits; handler runs
  // inside the door's wait on the connection's events.
  virtual std::unique_ptr<MonitorPeer> accept(PeerHandler handler) = 0;
  // Stops listening and takes the name away when it is still this door's.
  virtual void close() = 0;
};

// The host's transport, served by idle's waits.
std::unique_ptr<MonitorListener> hostMonitorListener(Idle& idle);

// The monitor's side: connects to the point a door listens on under name,
// its connection served by idle's waits. Null when it cannot, with error
// set to why as an errno value (ENOENT, ECONNREFUSED: no door there; EACCES:
// not this user's; EAGAIN: the door is there but busy, try again).
std::unique_ptr<MonitorPeer> connectToMonitor(const std::string& name, Idle& idle, PeerHandler handler, int& error);
// The nodes whose door may listen in the current folder, in order: those
// with a socket file, or every node where points cannot be listed.
std::vector<int> monitorNodesHere();
// A wait for a monitor program, in which its connections are served.
std::unique_ptr<Idle> monitorWait();

}  // namespace bh
