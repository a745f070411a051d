// Opening the caller's link from its text: stdio, fd:N, tcp:HOST:PORT or
// serial:DEVICE, with telnet and the character set stacked on as chosen. On
// Windows fd:N is an inherited handle, and serial lines are not there yet.
#pragma once

#include <memory>
#include <string>

#include "door/env/link_options.h"
#include "platform/connection.h"

namespace bh {

struct OpenedLink {
  std::unique_ptr<Connection> connection;  // null when the link could not be opened
  std::string failure;                 // then: a line naming the link and the system's reason
};

OpenedLink openLink(const LinkOptions& options);

// Telnet unless chosen otherwise: on when the caller is on a TCP socket passed
// as fd:N or as standard input (an inetd-style launcher); off for tcp: (a
// bridge), serial lines, terminals and pipes.
bool telnetByDefault(const std::string& link);

}  // namespace bh
