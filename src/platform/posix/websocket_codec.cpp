/*
 * Carries one web connection through two phases: HTTP requests answered from files_ until one of
 * them upgrades, then WebSocket frames. decode drives both, putting the caller's input in out and
 * whatever is owed to him in reply, while encode frames the door's output or holds it until the
 * upgrade. caller_.handshake tells the phases apart. Once closed_ is set, encode, decode and
 * closing do nothing more.
 */
#include "platform/links/websocket_codec.h"

#include <nettle/base64.h>
#include <nettle/nettle-meta.h>
#include <nettle/sha1.h>

#include <cstdint>
#include <vector>

#include "platform/free_memory.h"
#include "platform/posix/library_pages.h"

namespace bh {

namespace {

// Fixed by the WebSocket protocol: the client computes the same digest, so one changed character
// makes browsers reject the upgrade.
constexpr std::string_view acceptGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr std::size_t keyBytes = 16;
// What the door holds for the caller before his upgrade: a few screens.
constexpr std::size_t maxHeld = 65536;

const char* httpStatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 426: return "Upgrade Required";
    case 431: return "Request Header Fields Too Large";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
  }
}

// An answer that ends the connection (keepOpen false) or lets another
// request follow on it.
std::string httpResponse(int status, std::string_view fields, std::string_view contentType, std::string_view body,
                         bool keepOpen = false) {
  std::string r = "HTTP/1.1 " + std::to_string(status) + " " + httpStatusText(status) + "\r\n";
  r += "Content-Type: " + std::string(contentType) + "\r\n";
  // Counted in bytes; on a connection kept open this is how the client finds the end of the body.
  r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  // The page is the sysop's to change; xterm.js changes with its package.
  r += contentType.starts_with("text/html") ? "Cache-Control: no-cache\r\n" : "Cache-Control: max-age=3600\r\n";
  r += "X-Content-Type-Options: nosniff\r\n";
  r += keepOpen ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  // Each extra field must bring its own CRLF, because the next line adds only the empty line that
  // ends the header.
  r += fields;
  r += "\r\n";
  r += body;
  return r;
}

// "/a.js?v=2" gives "/a.js"; with neither mark, find_first_of returns npos and substr keeps the
// whole target.
std::string_view targetPath(std::string_view target) { return target.substr(0, target.find_first_of("?#")); }

// One number of a window size report: 1 to 9999, no leading zero.
std::optional<int> sizeNumber(std::string_view digits) {
  // The limit of four digits also keeps the sum below far from overflowing.
  if (digits.empty() || digits.size() > 4 || digits.front() == '0') return std::nullopt;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

// Accepts a message only when the report is all of it: ESC [ 8 ; 24 ; 80 t is trimmed to "24;80"
// and gives 24 rows and 80 columns. A third number fails, since the second semicolon lands in the
// columns' text and is no digit.
std::optional<WindowSize> windowSizeReport(std::string_view message) {
  constexpr std::string_view head = "\x1b[8;";
  if (!message.starts_with(head) || !message.ends_with('t')) return std::nullopt;
  message.remove_prefix(head.size());
  message.remove_suffix(1);
  const auto semicolon = message.find(';');
  if (semicolon == std::string_view::npos) return std::nullopt;
  const std::optional<int> rows = sizeNumber(message.substr(0, semicolon));
  const std::optional<int> columns = sizeNumber(message.substr(semicolon + 1));
  if (!rows || !columns) return std::nullopt;
  return WindowSize{*rows, *columns};
}

bool isWebSocketKey(std::string_view key) {
  // Checked before decoding, as the buffer below is sized for exactly 24 characters. These can
  // decode to 16, 17 or 18 bytes, so the decoded length is tested as well.
  if (key.size() != 24) return false;
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  std::uint8_t decoded[BASE64_DECODE_LENGTH(24)];
  std::size_t length = sizeof decoded;
  if (!base64_decode_update(&ctx, &length, decoded, key.size(), key.data())) return false;
  return base64_decode_final(&ctx) == 1 && length == keyBytes;
}

std::string webSocketAccept(std::string_view key) {
  sha1_ctx ctx;
  sha1_init(&ctx);
  // The key goes into the digest as the text the client sent, not as its 16 decoded bytes.
  sha1_update(&ctx, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
  sha1_update(&ctx, acceptGuid.size(), reinterpret_cast<const std::uint8_t*>(acceptGuid.data()));
  std::uint8_t digest[SHA1_DIGEST_SIZE];
  sha1_digest(&ctx, sizeof digest, digest);
  char text[BASE64_ENCODE_RAW_LENGTH(SHA1_DIGEST_SIZE)];
  base64_encode_raw(text, sizeof digest, digest);
  // The 20 digest bytes become 28 characters without a terminating zero, hence the explicit
  // length.
  return std::string(text, sizeof text);
}

WebSocketCodec::WebSocketCodec(WebFiles files) : files_(std::move(files)) {
  caller_.handshake = LinkCaller::Handshake::pending;
}

void WebSocketCodec::encode(std::string_view in, std::string& out) {
  if (closed_ || in.empty()) return;
  if (caller_.handshake != LinkCaller::Handshake::done) {
    // Output beyond maxHeld is dropped: with 65000 bytes held, 536 more fit. The min keeps the
    // unsigned subtraction from wrapping.
    held_.append(in.substr(0, maxHeld - std::min(maxHeld, held_.size())));
    return;
  }
  if (caller_.handshake == LinkCaller::Handshake::done) appendWebSocketFrame(WebSocketOpcode::binary, in, out);
}

void WebSocketCodec::decode(std::string_view in, std::string& out, std::string& reply) {
  // Requests for files may follow one another on the connection; the
  // upgrade ends them.
  while (!closed_ && caller_.handshake != LinkCaller::Handshake::done) {
    // Bytes after the end of a request stay in the input: they begin the next request or, after an
    // upgrade, the first frames, which are handled in this same call.
    const std::size_t used = request_.take(in);
    in.remove_prefix(used);
    // An unfinished request stays in request_, and the next call goes on from there.
    if (request_.state() == HttpRequestReader::State::reading) return;
    if (request_.state() == HttpRequestReader::State::failed)
      return refuse(request_.status(), request_.reason(), reply);
    answerRequest(reply);
    // Must follow answerRequest, which works on a reference into the old reader.
    request_ = HttpRequestReader();
    if (caller_.handshake == LinkCaller::Handshake::done) releaseHandshake();
  }
  if (!closed_ && caller_.handshake == LinkCaller::Handshake::done) takeFrames(in, out, reply);
}

// Ends the connection: the answer goes out with "Connection: close", as keepOpen is left at its
// default, and closed_ stops the loop in decode. extraFields carries what the status calls for,
// such as Allow with 405.
void WebSocketCodec::refuse(int status, std::string_view reason, std::string& reply, std::string_view extraFields) {
  reply += httpResponse(status, extraFields, "text/plain; charset=utf-8", std::string(reason) + "\n");
  caller_.handshake = LinkCaller::Handshake::failed;
  caller_.handshakeText = "The web caller's request was refused (" + std::to_string(status) + ", " +
                          std::string(reason) + ").";
  closed_ = true;
}

void WebSocketCodec::answerRequest(std::string& reply) {
  const HttpRequest& r = request_.request();
  if (r.method != "GET") return refuse(405, "only GET is served", reply, "Allow: GET\r\n");
  const std::string_view path = targetPath(r.target);
  if (path != webSocketPath) {
    // HTTP/1.0 and "Connection: close" end with this answer.
    const bool keepOpen = r.version == "HTTP/1.1" && !r.fieldHasToken("connection", "close");
    // A file that is not there (a browser asks for /favicon.ico) is no fault of the caller's.
    std::optional<WebFile> file = files_ ? files_(path) : std::nullopt;
    if (file)
      reply += httpResponse(200, {}, file->contentType, file->body, keepOpen);
    else
      reply += httpResponse(404, {}, "text/plain; charset=utf-8", "no such file\n", keepOpen);
    // This is not yet done, so decode goes on reading requests and encode goes on holding the
    // door's output.
    caller_.handshake = LinkCaller::Handshake::answered;
    caller_.filesAnswered++;
    if (!keepOpen) closed_ = true;
    return;
  }
  if (!r.fieldHasToken("upgrade", "websocket") || !r.fieldHasToken("connection", "upgrade"))
    return refuse(426, "a WebSocket upgrade is needed here", reply, "Upgrade: websocket\r\nConnection: Upgrade\r\n");
  if (r.field("sec-websocket-version") != "13")
    return refuse(426, "WebSocket version 13 is needed", reply, "Sec-WebSocket-Version: 13\r\n");
  const std::string key = r.field("sec-websocket-key");
  if (!isWebSocketKey(key)) return refuse(400, "bad Sec-WebSocket-Key", reply);
  reply += "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n";
  reply += "Sec-WebSocket-Accept: " + webSocketAccept(key) + "\r\n\r\n";
  caller_.handshake = LinkCaller::Handshake::done;
  // The held output follows the 101 header in the same reply, as one frame, and so comes before
  // anything encode frames later. releaseHandshake then empties held_.
  if (!held_.empty()) appendWebSocketFrame(WebSocketOpcode::binary, held_, reply);
}

// The connection's one handshake is over: what only it needed goes back,
// so an idle web caller's door holds no more than a telnet caller's.
void WebSocketCodec::releaseHandshake() {
  // Swapping with a temporary gives the buffer itself back; clear() would keep its capacity.
  std::string().swap(held_);
  files_ = nullptr;
  // The digest library's code, through a pointer the library itself holds
  // (a function's own address may be a stub in the program).
  releaseLibraryPages(reinterpret_cast<const void*>(nettle_sha1.digest));
  returnFreeMemory();
}

void WebSocketCodec::sendClose(int code, std::string_view reason, std::string& reply) {
  appendWebSocketFrame(WebSocketOpcode::close, closePayload(code, reason), reply);
  // With this set encode adds nothing more, so no data frame follows the close frame.
  closed_ = true;
}

void WebSocketCodec::takeFrames(std::string_view in, std::string& out, std::string& reply) {
  std::vector<WebSocketMessage> messages;
  // When this is false, the messages completed before the failure are still handled in the loop,
  // and the close frame with the failure's code goes out after them.
  const bool whole = frames_.take(in, messages);
  for (WebSocketMessage& m : messages) {
    switch (m.opcode) {
      case WebSocketOpcode::text:
      case WebSocketOpcode::binary:
        // A size report is taken out of the input only when it fills a whole message; anything
        // else reaches the door unchanged.
        if (const std::optional<WindowSize> size = windowSizeReport(m.payload)) {
          caller_.rows = size->rows;
          caller_.columns = size->columns;
        } else {
          out += m.payload;
        }
        break;
      case WebSocketOpcode::ping:
        appendWebSocketFrame(WebSocketOpcode::pong, m.payload, reply);
        break;
      // The code is the first two bytes, high byte first: 0x03 0xE8 is 3 * 256 + 232 = 1000. The
      // casts keep bytes from 0x80 up from turning negative. A payload too short for a code is
      // answered with closeNormal.
      case WebSocketOpcode::close: {
        // Answered with the caller's own code, as the protocol asks.
        const int code = m.payload.size() >= 2
                             ? (static_cast<std::uint8_t>(m.payload[0]) << 8) | static_cast<std::uint8_t>(m.payload[1])
                             : closeNormal;
        // Returning here leaves any later messages unhandled and skips the failure check below, so
        // a second close frame is not sent.
        return sendClose(code, {}, reply);
      }
      default:
        break;  // a pong: nothing to do
    }
  }
  if (!whole) sendClose(frames_.failure()->code, frames_.failure()->reason, reply);
}

void WebSocketCodec::closing(std::string& wire) {
  // Before the upgrade the other side still expects HTTP and could not read a frame; with closed_
  // set the connection has already had its last answer.
  if (caller_.handshake != LinkCaller::Handshake::done || closed_) return;
  sendClose(closeNormal, doorEndedReason, wire);
}

}  // namespace bh
