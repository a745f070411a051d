/*
 * Builds the codec stages the options ask for, hands them to the platform's opener and sets the
 * character set on the connection it returns. A stage or link that cannot be had ends the work
 * early, with a null connection and the reason in failure.
 */
#include "platform/links/link_open.h"

#include <utility>

#include "platform/links/rlogin_codec.h"
#include "platform/links/telnet_codec.h"

namespace bh {

OpenedLink openLink(const LinkOptions& options) {
  OpenedLink result;
  std::vector<std::unique_ptr<LinkCodec>> codecs;
  // Every telnet caller is asked his terminal type and window size.
  if (speaksTelnet(options)) codecs.push_back(std::make_unique<TelnetCodec>(true));
  if (options.rlogin) codecs.push_back(std::make_unique<RloginCodec>());
  if (options.websocket) {
    auto stage = webSocketStage(options);
    if (stage == nullptr) {
      result.failure = "Cannot open " + options.link.text() + ",websocket: WebSocket links are served on Linux only";
      return result;
    }
    codecs.push_back(std::move(stage));
  }
  std::string error;
  // The stages go over to the opener in the order pushed, nearest the door first.
  result.connection = openLinkAt(options.link, std::move(codecs), error);
  if (result.connection == nullptr) {
    result.failure = "Cannot open " + options.link.name() + ": " + error;
    return result;
  }
  result.connection->useUtf8(options.utf8);
  return result;
}

}  // namespace bh
