// The WebSocket frame format (RFC 6455) as the door's end of it speaks it.
// The reader takes what a browser sends: every frame masked, data messages
// in one frame or in fragments (continuation frames, with control frames
// allowed between them), ping, pong and close. It holds at most one message
// of maxMessageSize bytes and fails, for good, at the first frame that breaks
// the protocol, with the close code and reason to send back. The writer
// makes unfragmented frames, unmasked as a server sends them, or masked with
// a given key as a client does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bh {

enum class WebSocketOpcode : std::uint8_t {
  continuation = 0x0,
  text = 0x1,
  binary = 0x2,
  close = 0x8,
  ping = 0x9,
  pong = 0xA,
};

// Close codes the door sends or meets.
inline constexpr int closeNormal = 1000;
inline constexpr int closeGoingAway = 1001;
inline constexpr int closeProtocolError = 1002;
inline constexpr int closeBadData = 1007;  // a text message that is not UTF-8
inline constexpr int closeTooBig = 1009;

// One whole message: a data message put together from its fragments, or a
// control frame. A close message's payload is its code (two bytes, big
// endian) and reason, or empty.
struct WebSocketMessage {
  WebSocketOpcode opcode = WebSocketOpcode::binary;
  std::string payload;
  bool operator==(const WebSocketMessage&) const = default;
};

struct WebSocketFailure {
  int code = closeProtocolError;
  std::string reason;  // a short English line, sent in the close frame and logged
  bool operator==(const WebSocketFailure&) const = default;
};

class WebSocketReader {
 public:
  // A caller's keys, or a paste of a few lines; anything larger is refused.
  static constexpr std::size_t maxMessageSize = 4096;
  // RFC 6455: control frames carry at most 125 bytes.
  static constexpr std::size_t maxControlSize = 125;

  // Takes bytes as they arrive; each message completed is appended to out.
  // False once the peer has broken the protocol (then and ever after).
  bool take(std::string_view in, std::vector<WebSocketMessage>& out);
  const std::optional<WebSocketFailure>& failure() const { return failure_; }

 private:
  bool fail(int code, std::string reason);
  bool headerComplete();
  bool startFrame();
  bool endFrame(std::vector<WebSocketMessage>& out);

  std::optional<WebSocketFailure> failure_;
  std::string header_;                 // the frame header so far (2 to 14 bytes)
  bool inPayload_ = false;
  bool fin_ = false;
  WebSocketOpcode frameOpcode_ = WebSocketOpcode::binary;
  std::uint64_t payloadLeft_ = 0;
  std::array<std::uint8_t, 4> mask_{};
  std::size_t maskAt_ = 0;
  std::string control_;                // a control frame's payload
  std::optional<WebSocketOpcode> message_;  // the data message being put together
  std::string data_;
};

// Appends one whole frame (FIN set) to out; masked with mask when one is given.
void appendWebSocketFrame(WebSocketOpcode opcode, std::string_view payload, std::string& out,
                          const std::array<std::uint8_t, 4>* mask = nullptr);

// A close frame's payload: the code and the reason, cut to fit a control frame.
std::string closePayload(int code, std::string_view reason);

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isWellFormedUtf8(std::string_view text);

}  // namespace bh
