// Any bytes from a UTF-8 caller through the UTF-8 codec, cut into two reads
// at a point the input chooses, and any door bytes out through it. In: the
// same result however the reads are cut; no more bytes than came; every
// ASCII byte arrives in its order; each other byte the door gets stands for a
// whole character. Out: always well-formed UTF-8, and read back by a UTF-8
// peer (a codec like ours) as the very bytes the door sent, but for the
// colours a colour sequence names (a reset is told the door's own colours).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "platform/links/utf8_codec.h"

namespace {

using bh::Utf8Codec;
using bh::fuzz::require;

std::string decodeInReads(const std::string& bytes, std::size_t cut) {
  Utf8Codec codec;
  std::string door, reply;
  codec.decode(std::string_view(bytes).substr(0, cut), door, reply);
  codec.decode(std::string_view(bytes).substr(cut), door, reply);
  require(reply.empty(), "UTF-8 answers the caller nothing");
  return door;
}

// UTF-8 by its definition: no overlong form, no surrogate, nothing past U+10FFFF.
bool wellFormedUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > s.size()) return false;
    char32_t cp = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// The bytes with every colour sequence's parameters left out: ESC [ 0 ; 1 m
// becomes ESC [ m. What else a sequence is, and where it stands, stays.
std::string withoutColourParameters(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
      const std::size_t end = s.find_first_not_of("0123456789;", i + 2);
      if (end != std::string::npos && s[end] == 'm') {
        out += "\x1b[m";
        i = end + 1;
        continue;
      }
    }
    out.push_back(s[i++]);
  }
  return out;
}

// a is found in b in order, not necessarily side by side.
bool inOrderWithin(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  for (const char c : b)
    if (at < a.size() && a[at] == c) ++at;
  return at == a.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bh::fuzz::Input input(data, size);
  const std::size_t cutChoice = input.byte();
  const std::string bytes = input.rest();
  const std::size_t cut = bytes.empty() ? 0 : cutChoice % (bytes.size() + 1);

  const std::string door = decodeInReads(bytes, bytes.size());
  require(decodeInReads(bytes, cut) == door, "the reads' cut changes nothing");
  require(door.size() <= bytes.size(), "the door gets no more bytes than came");
  std::string ascii;
  std::size_t leads = 0;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) ascii.push_back(c);
    if (b >= 0xC0) ++leads;
  }
  require(inOrderWithin(ascii, door), "every ASCII byte reaches the door in its order");
  require(door.size() <= ascii.size() + leads, "each other byte the door gets is one whole character");

  // Out: the same bytes as door output. A sequence a write leaves unfinished
  // waits for the next write to finish it, so the door's bytes end here with a
  // CR, which ends any sequence.
  Utf8Codec out;
  std::string wire;
  const std::string sent = bytes + "\r";
  out.encode(sent, wire);
  require(wellFormedUtf8(wire), "the caller is sent well-formed UTF-8");
  require(withoutColourParameters(decodeInReads(wire, cut % (wire.size() + 1))) == withoutColourParameters(sent),
          "a UTF-8 peer reads the door's very bytes, colours aside");
  return 0;
}
