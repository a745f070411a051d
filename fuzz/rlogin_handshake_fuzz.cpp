// Any bytes as the opening of an rlogin connection, cut into two reads at a
// point the input chooses, with some door output written before the caller
// has finished his handshake. Read independently here, the handshake gives
// the fields the codec names (each within its bound) or fails exactly where
// the codec fails; the answer is one NUL and the door's held output, once;
// after it, the door gets every byte but the window-size messages, which set
// the window; and the cut changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "platform/links/rlogin_codec.h"

namespace {

using bh::LinkCaller;
using bh::RloginCodec;
using bh::fuzz::require;

struct Outcome {
  LinkCaller caller;
  std::string door, reply;
};

Outcome run(const std::string& held, const std::string& bytes, std::size_t cut) {
  RloginCodec codec;
  Outcome o;
  std::string early;
  codec.encode(held, early);
  require(early.empty(), "nothing goes to the caller before his handshake is answered");
  codec.decode(std::string_view(bytes).substr(0, cut), o.door, o.reply);
  codec.decode(std::string_view(bytes).substr(cut), o.door, o.reply);
  o.caller = *codec.caller();
  require(codec.broken() == (o.caller.handshake == LinkCaller::Handshake::failed), "a failed handshake breaks the link");
  return o;
}

// The handshake read here: NUL, then three fields each ended by NUL.
struct Handshake {
  LinkCaller::Handshake state = LinkCaller::Handshake::pending;
  std::string fields[3];
  std::size_t end = 0;  // where the data begins, once done
};

Handshake readHandshake(const std::string& bytes) {
  Handshake h;
  if (bytes.empty()) return h;
  if (bytes[0] != '\0') {
    h.state = LinkCaller::Handshake::failed;
    return h;
  }
  std::size_t at = 1;
  for (int field = 0; field < 3; ++field) {
    const std::size_t bound = field == 2 ? RloginCodec::maxTerminalLength : RloginCodec::maxUserLength;
    const std::size_t nul = bytes.find('\0', at);
    const std::size_t length = (nul == std::string::npos ? bytes.size() : nul) - at;
    if (length > bound) {
      h.state = LinkCaller::Handshake::failed;
      return h;
    }
    if (nul == std::string::npos) return h;  // still pending
    h.fields[field] = bytes.substr(at, length);
    at = nul + 1;
  }
  h.state = LinkCaller::Handshake::done;
  h.end = at;
  return h;
}

// The data as the door should get it: window-size messages (FF FF 's' 's'
// and eight bytes) taken out wherever they start; what may still be the
// start of one at the end is held back.
std::string withoutWindowMessages(const std::string& data) {
  static const std::string magic = "\xff\xff" "ss";
  std::string out;
  std::size_t i = 0;
  while (i < data.size()) {
    const std::string_view rest = std::string_view(data).substr(i);
    const std::size_t compared = std::min(rest.size(), magic.size());
    if (rest.substr(0, compared) == std::string_view(magic).substr(0, compared)) {
      if (rest.size() < magic.size() + 8) break;  // not ended yet
      i += magic.size() + 8;
      continue;
    }
    out.push_back(data[i++]);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bh::fuzz::Input input(data, size);
  const std::size_t cutChoice = input.byte();
  const std::string held = input.take(input.byte() % 16);
  std::string bytes = input.rest();
  // Most inputs begin the way a client does, so the fuzzer gets past the NUL.
  if (cutChoice & 1) bytes.insert(bytes.begin(), '\0');
  const std::size_t cut = bytes.empty() ? 0 : (cutChoice >> 1) % (bytes.size() + 1);

  const Outcome whole = run(held, bytes, bytes.size());
  const Outcome cutUp = run(held, bytes, cut);
  require(cutUp.door == whole.door && cutUp.reply == whole.reply, "the reads' cut changes nothing");
  require(cutUp.caller.handshake == whole.caller.handshake && cutUp.caller.serverUser == whole.caller.serverUser &&
              cutUp.caller.rows == whole.caller.rows && cutUp.caller.columns == whole.caller.columns,
          "the reads' cut names the same caller");

  const Handshake h = readHandshake(bytes);
  require(whole.caller.handshake == h.state, "the handshake ends where it should");
  if (h.state != LinkCaller::Handshake::done) {
    require(whole.door.empty() && whole.reply.empty(), "nothing passes before the handshake is done");
    return 0;
  }
  require(whole.caller.clientUser == h.fields[0] && whole.caller.serverUser == h.fields[1],
          "the users are the handshake's");
  require(h.fields[2].starts_with(whole.caller.terminal), "the terminal is the field before its speed");
  require(whole.reply == std::string(1, '\0') + held, "the answer is one NUL and the door's held output");
  require(whole.door == withoutWindowMessages(bytes.substr(h.end)),
          "the door gets every byte but the window-size messages");
  return 0;
}
