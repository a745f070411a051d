// Any bytes from the caller through the telnet codec, cut into two reads at a
// point the input chooses. The door gets the same bytes and the caller the
// same answers however the reads are cut; the door never gets more than came;
// every answer is to a command that came (a few bytes each at most); bytes
// with no IAC in them reach the door as they are, but for a CR's NUL or LF;
// and whatever the door sends reaches a telnet peer unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "platform/links/telnet_codec.h"

namespace {

using bh::TelnetCodec;
using bh::fuzz::require;

constexpr char iac = '\xff';

struct Decoded {
  std::string door, reply;
  bool operator==(const Decoded&) const = default;
};

Decoded decodeInReads(const std::string& bytes, std::size_t cut, bool askTerminalType) {
  TelnetCodec codec(askTerminalType);
  Decoded d;
  codec.decode(std::string_view(bytes).substr(0, cut), d.door, d.reply);
  codec.decode(std::string_view(bytes).substr(cut), d.door, d.reply);
  return d;
}

// Telnet's end of line as the door reads it: CR NUL and CR LF are one CR.
std::string crFolded(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (bytes[i] == '\r' && i + 1 < bytes.size() && (bytes[i + 1] == '\0' || bytes[i + 1] == '\n')) ++i;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bh::fuzz::Input input(data, size);
  const std::uint8_t choice = input.byte();
  const bool ask = choice & 1;  // a served caller, asked his terminal type
  const std::string bytes = input.rest();
  const std::size_t cut = bytes.empty() ? 0 : (choice >> 1) % (bytes.size() + 1);

  const Decoded whole = decodeInReads(bytes, bytes.size(), ask);
  require(decodeInReads(bytes, cut, ask) == whole, "the reads' cut changes nothing");
  require(whole.door.size() <= bytes.size(), "the door gets no byte that did not come");
  std::size_t commands = 0;
  for (const char c : bytes) commands += c == iac;
  // A refusal or an agreement is three bytes; a caller's WILL TERMINAL-TYPE
  // also gets the question for it (IAC SB 24 1 IAC SE), six more.
  require(whole.reply.size() <= (ask ? 9 : 3) * commands, "every answer is to a command");
  if (commands == 0) require(whole.door == crFolded(bytes), "bytes without IAC reach the door as they came");

  // The door's bytes to a telnet peer (a codec like ours): all of them arrive.
  TelnetCodec door, peer;
  std::string wire, received, answers;
  door.encode(bytes, wire);
  peer.decode(wire, received, answers);
  require(received == crFolded(bytes), "the door's bytes reach the peer unchanged");
  require(answers.empty(), "the door's data asks the peer nothing");
  return 0;
}
