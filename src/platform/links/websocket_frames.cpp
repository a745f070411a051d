/*
 * Reads a client's bytes as WebSocket frames and hands on whole messages, and writes single frames
 * for the other direction. Bytes go from take into the header, startFrame checks it and sets up
 * the payload, take unmasks that, and endFrame passes on a control frame or a finished message.
 * Progress is kept in members between calls, so the input may be cut anywhere. The first breach of
 * the protocol is recorded as a failure, and take then reads nothing more.
 */
#include "platform/links/websocket_frames.h"

namespace bh {

namespace {

constexpr std::uint8_t finBit = 0x80;
constexpr std::uint8_t reservedBits = 0x70;
constexpr std::uint8_t opcodeBits = 0x0F;
constexpr std::uint8_t maskBit = 0x80;
constexpr std::uint8_t lengthBits = 0x7F;
constexpr std::uint8_t length16 = 126;  // the length follows in two bytes
constexpr std::uint8_t length64 = 127;  // the length follows in eight bytes

std::uint8_t frameByte(const std::string& s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

bool isControlOpcode(WebSocketOpcode op) { return (static_cast<std::uint8_t>(op) & 0x08) != 0; }

bool isKnownOpcode(std::uint8_t op) {
  return op <= 0x2 || (op >= 0x8 && op <= 0xA);
}

// Close codes a peer may send (RFC 6455 section 7.4).
bool isSendableCloseCode(int code) {
  if (code >= 3000 && code <= 4999) return true;
  return code >= 1000 && code <= 1014 && code != 1004 && code != 1005 && code != 1006;
}

}  // namespace

// Each character is decoded so its value can be tested: E2 82 AC gives 0x2, then 0x82, then
// 0x20AC.
bool isWellFormedUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int more = 0;
    char32_t cp = 0, minimum = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      more = 1, cp = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      more = 2, cp = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      more = 3, cp = b & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    // The lead byte counts too: with more at 2, three bytes must be left, so a character cut off
    // by the end is malformed.
    if (text.size() - i <= static_cast<std::size_t>(more)) return false;
    for (int k = 1; k <= more; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // C0 80 decodes to 0, below the 0x80 a two-byte form must reach, so overlong forms fail here,
    // as do surrogates and values past Unicode's end.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

bool WebSocketReader::fail(int code, std::string reason) {
  failure_ = WebSocketFailure{code, std::move(reason)};
  return false;
}

// Whether the header in header_ is whole: the two first bytes tell its length.
bool WebSocketReader::headerComplete() {
  if (header_.size() < 2) return false;
  const std::uint8_t len = frameByte(header_, 1) & lengthBits;
  // An unmasked frame is refused as soon as its second byte is in.
  std::size_t size = (frameByte(header_, 1) & maskBit) != 0 ? 2 + 4 : 2;
  if (len == length16) size += 2;
  if (len == length64) size += 8;
  // Equality is enough because take adds one byte at a time and asks before each. A masked frame
  // with 126 as its length is whole at 2 + 4 + 2 = 8 bytes.
  return header_.size() == size;
}

bool WebSocketReader::startFrame() {
  const std::uint8_t b0 = frameByte(header_, 0), b1 = frameByte(header_, 1);
  if ((b0 & reservedBits) != 0) return fail(closeProtocolError, "reserved bits set");
  if (!isKnownOpcode(b0 & opcodeBits)) return fail(closeProtocolError, "unknown opcode");
  fin_ = (b0 & finBit) != 0;
  frameOpcode_ = static_cast<WebSocketOpcode>(b0 & opcodeBits);
  // This must come before the mask is read below, since an unmasked header ends without those four
  // bytes.
  if ((b1 & maskBit) == 0) return fail(closeProtocolError, "client frame not masked");
  const std::uint8_t len = b1 & lengthBits;
  std::size_t at = 2;
  std::uint64_t length = len;
  if (len == length16 || len == length64) {
    const std::size_t bytes = len == length16 ? 2 : 8;
    length = 0;
    for (std::size_t k = 0; k < bytes; ++k) length = (length << 8) | frameByte(header_, at + k);
    at += bytes;
    if (len == length64 && (length >> 63) != 0) return fail(closeProtocolError, "frame length out of range");
  }
  for (std::size_t k = 0; k < 4; ++k) mask_[k] = frameByte(header_, at + k);
  maskAt_ = 0;
  payloadLeft_ = length;

  if (isControlOpcode(frameOpcode_)) {
    if (!fin_) return fail(closeProtocolError, "fragmented control frame");
    if (length > maxControlSize) return fail(closeProtocolError, "control frame too long");
    // Only the control buffer is emptied, so a ping between two fragments leaves the message under
    // way intact.
    control_.clear();
  } else if (frameOpcode_ == WebSocketOpcode::continuation) {
    if (!message_) return fail(closeProtocolError, "continuation without a message");
  } else {
    if (message_) return fail(closeProtocolError, "new message inside a fragmented one");
    message_ = frameOpcode_;
    data_.clear();
  }
  // The announced length is tested before any payload is stored. Each earlier fragment passed the
  // same test, so data_ is within the bound and the subtraction cannot wrap.
  if (!isControlOpcode(frameOpcode_) && length > maxMessageSize - data_.size())
    return fail(closeTooBig, "message too big");
  inPayload_ = true;
  return true;
}

bool WebSocketReader::endFrame(std::vector<WebSocketMessage>& out) {
  inPayload_ = false;
  header_.clear();
  if (isControlOpcode(frameOpcode_)) {
    // A close may be empty; otherwise it starts with its code, high byte first: 03 E8 is 1000.
    if (frameOpcode_ == WebSocketOpcode::close && !control_.empty()) {
      if (control_.size() < 2) return fail(closeProtocolError, "close frame too short");
      const int code = (frameByte(control_, 0) << 8) | frameByte(control_, 1);
      if (!isSendableCloseCode(code)) return fail(closeProtocolError, "bad close code");
      if (!isWellFormedUtf8(std::string_view(control_).substr(2))) return fail(closeBadData, "close reason not UTF-8");
    }
    out.push_back({frameOpcode_, std::move(control_)});
    control_.clear();
    return true;
  }
  if (!fin_) return true;
  // Text is checked only once joined, as a character may be split between fragments. message_
  // still holds the first frame's opcode, not continuation.
  if (*message_ == WebSocketOpcode::text && !isWellFormedUtf8(data_)) return fail(closeBadData, "text not UTF-8");
  out.push_back({*message_, std::move(data_)});
  data_.clear();
  message_.reset();
  return true;
}

bool WebSocketReader::take(std::string_view in, std::vector<WebSocketMessage>& out) {
  std::size_t i = 0;
  while (!failure_) {
    if (!inPayload_) {
      while (i < in.size() && !headerComplete()) header_.push_back(in[i++]);
      if (!headerComplete()) break;
      if (!startFrame()) break;
    }
    // A frame without payload skips the loop and goes straight to endFrame, even when its header
    // used up the input.
    std::string& payload = isControlOpcode(frameOpcode_) ? control_ : data_;
    while (payloadLeft_ > 0 && i < in.size()) {
      payload.push_back(static_cast<char>(static_cast<std::uint8_t>(in[i++]) ^ mask_[maskAt_++ % 4]));
      --payloadLeft_;
    }
    if (payloadLeft_ > 0) break;
    if (!endFrame(out)) break;
    if (i == in.size()) break;
  }
  // Messages finished earlier in a failing call stay in out.
  return !failure_;
}

// Writes a whole message as one final frame; with a null mask the payload goes out plain, as a
// server must send it.
void appendWebSocketFrame(WebSocketOpcode opcode, std::string_view payload, std::string& out,
                          const std::array<std::uint8_t, 4>* mask) {
  out.push_back(static_cast<char>(finBit | static_cast<std::uint8_t>(opcode)));
  const std::uint8_t maskFlag = mask != nullptr ? maskBit : 0;
  const std::uint64_t n = payload.size();
  // The shortest length form is used: 125 fits in the byte itself, 300 goes as 126 then 01 2C, and
  // 65536 takes 127 and eight bytes.
  if (n < length16) {
    out.push_back(static_cast<char>(maskFlag | n));
  } else if (n <= 0xFFFF) {
    out.push_back(static_cast<char>(maskFlag | length16));
    out.push_back(static_cast<char>(n >> 8));
    out.push_back(static_cast<char>(n & 0xFF));
  } else {
    out.push_back(static_cast<char>(maskFlag | length64));
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((n >> shift) & 0xFF));
  }
  if (mask == nullptr) {
    out.append(payload);
    return;
  }
  for (const std::uint8_t m : *mask) out.push_back(static_cast<char>(m));
  for (std::size_t k = 0; k < payload.size(); ++k)
    out.push_back(static_cast<char>(static_cast<std::uint8_t>(payload[k]) ^ (*mask)[k % 4]));
}

std::string closePayload(int code, std::string_view reason) {
  std::string p;
  p.push_back(static_cast<char>((code >> 8) & 0xFF));
  p.push_back(static_cast<char>(code & 0xFF));
  // The code uses two bytes of what a control frame may hold, so a longer reason is cut to the
  // rest.
  p.append(reason.substr(0, WebSocketReader::maxControlSize - 2));
  return p;
}

}  // namespace bh
