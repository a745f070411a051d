// Opening the caller's link from its text: stdio, fd:N, tcp:HOST:PORT or
// serial:DEVICE, with telnet and the character set stacked on as chosen. On
// Windows fd:N is an inherited handle (a socket or a serial port) and serial:
// names a COM port.
#pragma once

#include <memory>
#include <string>

#include <vector>

#include "platform/connection.h"
#include "platform/links/link_codec.h"
#include "platform/links/link_options.h"

namespace bh {

struct OpenedLink {
  std::unique_ptr<Connection> connection;  // null when the link could not be opened
  std::string failure;                 // then: a line naming the link and the system's reason
};

// The stages the options ask for, on the link the platform opens for their
// address; the character set as chosen.
OpenedLink openLink(const LinkOptions& options);

// Each platform's side of opening. The link at the address, with the codec
// stages given (nearest the door first); null, with the system's reason in
// error, when it cannot be opened.
std::unique_ptr<Connection> openLinkAt(const LinkAddress& address, std::vector<std::unique_ptr<LinkCodec>> codecs,
                                       std::string& error);
// The WebSocket stage serving the options' web folder; null where the
// platform serves no web callers.
std::unique_ptr<LinkCodec> webSocketStage(const LinkOptions& options);

}  // namespace bh
