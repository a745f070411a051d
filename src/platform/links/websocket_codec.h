// The WebSocket link (RFC 6455) at the wire end: a browser's connection to
// the door. The caller speaks first, one HTTP request. "GET /ws" with the
// upgrade fields is answered "101 Switching Protocols" and the link is then
// the caller's: what the door writes goes out as binary frames, the keys come
// in as text or binary messages, pings are answered, and a close is answered
// and drops the carrier. Any other GET is for one of the web files (the
// page, xterm.js): it is answered with the file, or 404, and the link is
// done, naming no caller. A request that is not HTTP or not a proper upgrade
// is answered with its status and drops the link; so does a frame that breaks
// the protocol, after a close frame with the code and the reason. Nothing the
// door writes reaches the caller before the upgrade; when the door ends, a
// close frame says so. A message that is a window size report, whole, tells
// the caller's size and is no key; a client that sends none is a caller of
// unknown size, as a telnet caller without NAWS is.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/links/http_request.h"
#include "platform/links/link_caller.h"
#include "platform/links/link_codec.h"
#include "platform/links/websocket_frames.h"

namespace bh {

struct WebFile {
  std::string contentType;
  std::string body;
};

// The web file asked for by a request's target ("/", "/xterm/xterm.js"),
// or none.
using WebFiles = std::function<std::optional<WebFile>(std::string_view target)>;

// The path the browser's page opens its WebSocket on.
inline constexpr std::string_view webSocketPath = "/ws";
// The reason of the close frame sent when the door ends.
inline constexpr std::string_view doorEndedReason = "The door has ended.";

class WebSocketCodec : public LinkCodec {
 public:
  explicit WebSocketCodec(WebFiles files);

  void encode(std::string_view in, std::string& out) override;
  void decode(std::string_view in, std::string& out, std::string& reply) override;
  bool broken() const override { return closed_; }
  const LinkCaller* caller() const override { return &caller_; }
  void closing(std::string& wire) override;

 private:
  void answerRequest(std::string& reply);
  void refuse(int status, std::string_view reason, std::string& reply, std::string_view extraFields = {});
  void takeFrames(std::string_view in, std::string& out, std::string& reply);
  void sendClose(int code, std::string_view reason, std::string& reply);
  void releaseHandshake();

  WebFiles files_;
  LinkCaller caller_;
  HttpRequestReader request_;
  WebSocketReader frames_;
  std::string held_;     // door output written before the upgrade
  bool closed_ = false;  // a close frame was sent, or the request was refused
};

struct WindowSize {
  int rows = 0;
  int columns = 0;
};

// The size a web page tells of its terminal: a message that is xterm's
// report of its text area, "ESC [ 8 ; rows ; columns t", each 1 to 9999;
// none for any other message.
std::optional<WindowSize> windowSizeReport(std::string_view message);

// The Sec-WebSocket-Accept value for a Sec-WebSocket-Key: the key and the
// protocol's GUID, hashed with SHA-1, in base64.
std::string webSocketAccept(std::string_view key);
// Whether a Sec-WebSocket-Key is what a client must send: 16 bytes in base64.
bool isWebSocketKey(std::string_view key);

}  // namespace bh
