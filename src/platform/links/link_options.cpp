/*
 * Settles whether telnet is spoken on a link and builds the link's display name from that same
 * answer.
 */
#include "platform/links/link_options.h"

namespace bh {

bool telnetByDefault(const LinkAddress& link) {
  const bool inherited = link.kind() == LinkAddress::Kind::stdio || link.kind() == LinkAddress::Kind::descriptor;
  return inherited && link.onTcpSocket();
}

bool speaksTelnet(const LinkOptions& options) {
  // With telnetChosen set and telnet off, the link's default is not consulted.
  return options.telnet || (!options.telnetChosen && telnetByDefault(options.link));
}

std::string describeLink(const LinkOptions& options) {
  std::string text = options.link.name();
  if (speaksTelnet(options)) text += ",telnet";
  if (options.rlogin) text += ",rlogin";
  if (options.websocket) text += ",websocket";
  return text;
}

}  // namespace bh
