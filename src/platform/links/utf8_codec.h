// The caller's terminal speaks UTF-8 instead of CP437 (--charset=utf8). Out:
// every byte becomes the UTF-8 form of its CP437 glyph, the symbols at 1-31
// and 127 included; the bytes that act on a terminal (NUL, BEL, BS, LF, CR)
// and escape sequences pass untouched, but for one thing: a colour sequence
// that resets (or asks for the terminal's default colour) gets the door's
// own light grey on black said explicitly, since today's terminals reset to
// their own defaults (xterm's black on white, a browser's grey). In: UTF-8 typed by the caller arrives
// as the CP437 byte of the same glyph; what CP437 cannot show is dropped, as
// is anything that is not UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/links/link_codec.h"

namespace bh {

class Utf8Codec : public LinkCodec {
 public:
  void encode(std::string_view in, std::string& out) override;
  void decode(std::string_view in, std::string& out, std::string& reply) override;

 private:
  enum class Escape : std::uint8_t { none, afterEsc, inCsi };
  // An escape sequence longer than this is not one; what follows is text again.
  static constexpr int maxSequenceLength = 32;

  void endSequence(std::string& out);

  Escape escape_ = Escape::none;
  int sequenceLength_ = 0;
  std::string sequence_;  // the escape sequence being read, sent once it is whole

  // A UTF-8 character being received.
  char32_t codePoint_ = 0;
  int continuationLeft_ = 0;
  char32_t minimum_ = 0;  // the smallest code point its length may carry (no overlong forms)
};

// The CP437 byte showing a code point's glyph; -1 when there is none.
int unicodeToCp437(char32_t codePoint);

}  // namespace bh
