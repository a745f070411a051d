// Opening the caller's link from its text: stdio, fd:N, tcp:HOST:PORT or
// serial:DEVICE, with telnet and the character set stacked on as chosen. On
// Windows fd:N is an inherited handle (a socket or a serial port) and serial:
// names a COM port.
#pragma once

#include <memory>
#include <string>

#include "platform/connection.h"
#include "platform/links/link_options.h"

namespace bh {

struct OpenedLink {
  std::unique_ptr<Connection> connection;  // null when the link could not be opened
  std::string failure;                 // then: a line naming the link and the system's reason
};

OpenedLink openLink(const LinkOptions& options);

}  // namespace bh
