// Any bytes as the opening of a web caller's connection: an HTTP request (a
// proper upgrade put in front of the rest when the input's first bit says
// so, so the fuzzer reaches the frames), cut into two reads at a point the
// input chooses. The cut changes nothing; nothing the door wrote goes out
// before the upgrade; the door gets no more than was sent, and only after
// the upgrade; a link that drops after the upgrade says why in a close
// frame; and the frame reader, fed the same frames on their own, never
// holds a message past its bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/links/websocket_codec.h"

namespace {

using bh::LinkCaller;
using bh::WebSocketCodec;
using bh::WebSocketMessage;
using bh::WebSocketOpcode;
using bh::WebSocketReader;
using bh::fuzz::require;

const std::string upgrade =
    "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

struct Outcome {
  LinkCaller caller;
  bool broken = false;
  std::string door, reply, early;
};

Outcome run(const std::string& bytes, std::size_t cut) {
  WebSocketCodec codec([](std::string_view target) -> std::optional<bh::WebFile> {
    if (target == "/") return bh::WebFile{"text/html", "page"};
    return std::nullopt;
  });
  Outcome o;
  codec.encode("held", o.early);
  require(o.early.empty(), "nothing goes to the caller before the upgrade");
  codec.decode(std::string_view(bytes).substr(0, cut), o.door, o.reply);
  codec.decode(std::string_view(bytes).substr(cut), o.door, o.reply);
  o.caller = *codec.caller();
  o.broken = codec.broken();
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bh::fuzz::Input input(data, size);
  const std::size_t choice = input.byte();
  std::string bytes = input.rest();
  const std::string frames = bytes;
  if (choice & 1) bytes.insert(0, upgrade);
  const std::size_t cut = bytes.empty() ? 0 : (choice >> 1) % (bytes.size() + 1);

  const Outcome whole = run(bytes, bytes.size());
  const Outcome cutUp = run(bytes, cut);
  require(cutUp.door == whole.door && cutUp.reply == whole.reply && cutUp.broken == whole.broken &&
              cutUp.caller.handshake == whole.caller.handshake,
          "the reads' cut changes nothing");
  require(whole.door.size() <= bytes.size(), "the door gets no more than was sent");
  const bool upgraded = whole.caller.handshake == LinkCaller::Handshake::done;
  if (!upgraded) require(whole.door.empty(), "no key reaches the door before the upgrade");
  if (whole.caller.handshake == LinkCaller::Handshake::failed) {
    const std::size_t last = whole.reply.rfind("HTTP/1.1 ");
    const char kind = last == std::string::npos ? '\0' : whole.reply[last + 9];
    require(whole.broken && (kind == '4' || kind == '5'),
            "a refused request is answered with its status and drops the link");
  }
  if (upgraded && whole.broken) {
    // The last frame sent is a close frame: FIN and opcode 8, then its length.
    bool closeLast = false;
    for (std::size_t n = 0; n <= WebSocketReader::maxControlSize && n + 2 <= whole.reply.size(); ++n) {
      const std::size_t at = whole.reply.size() - n - 2;
      closeLast = closeLast || (whole.reply[at] == '\x88' && static_cast<std::uint8_t>(whole.reply[at + 1]) == n);
    }
    require(closeLast, "a link that drops says why in a close frame");
  }

  WebSocketReader reader;
  std::vector<WebSocketMessage> messages;
  reader.take(frames, messages);
  for (const WebSocketMessage& m : messages) {
    const bool control = static_cast<std::uint8_t>(m.opcode) >= 0x8;
    require(m.payload.size() <= (control ? WebSocketReader::maxControlSize : WebSocketReader::maxMessageSize),
            "no message is held past its bound");
  }
  return 0;
}
