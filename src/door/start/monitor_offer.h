// The door's console offered to the sysop's monitors (see
// platform/monitor_server.h): opened once start-up knows the node, told
// what a hello says about the node, and closed by an exit step, so the
// socket goes on every way out.
#pragma once

#include "platform/monitor_protocol.h"

namespace bh {

struct Context;

// Without the platform's monitor server (tests, setup) nothing happens. A
// socket that cannot be made leaves the door playing without one; why is
// logged.
void offerMonitor(Context& ctx);
// Once a second from the key wait (offerMonitor asks for it): a socket name
// another door for this node held at the offer is tried again (cheaply)
// until this door has it.
void retryMonitorOffer(Context& ctx);
// What the door answers about itself: node, player, link, time, idle.
monitor::NodeHello nodeHello(Context& ctx);

}  // namespace bh
