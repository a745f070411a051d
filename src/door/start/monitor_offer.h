// The door's console offered to the sysop's monitors (see
// platform/monitor_server.h): opened once start-up knows the node, told
// what a hello says about the node, and closed by an exit step, so the
// socket goes on every way out.
#pragma once

#include <cstdint>

#include "platform/monitor_protocol.h"

namespace bh {

class MonitorServer;
struct DoorInfo;
struct EventLog;
struct ExitState;
struct KeyWait;
struct LinkOptions;

// Without the platform's monitor server (tests, setup: server is null)
// nothing happens. A socket that cannot be made leaves the door playing
// without one; why is logged. The hello, the retry and the exit step that
// closes the socket keep the records and the handles for the whole run.
void offerMonitor(MonitorServer* server, KeyWait& wait, ExitState& exit, const DoorInfo& door,
                  const LinkOptions& link);
// Once a second from the key wait (offerMonitor asks for it): a socket name
// another door for this node held at the offer is tried again (cheaply)
// until this door has it.
void retryMonitorOffer(MonitorServer& server, EventLog& log, std::uint8_t node);
// What the door answers about itself: node, player, link, time, idle.
monitor::NodeHello nodeHello(const DoorInfo& door, const LinkOptions& link, KeyWait& wait);

}  // namespace bh
