// Code page 437, the PC's character set, as Unicode: every code 0-255 maps to
// the glyph the PC showed for it (the symbols at 1-31 and 127 included), and a
// UTF-8 encoder for terminals that take Unicode.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bh {

char32_t cp437ToUnicode(std::uint8_t code);

// Appends the UTF-8 form of a code point; one that is not a Unicode scalar
// value is written as U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// Each byte read as CP437, the whole encoded as UTF-8.
std::string cp437ToUtf8(std::string_view bytes);

// Every CP437 letter that has a capital in CP437 as that capital: a to z,
// and the accented ones (ö is Ö, ç is Ç ...); other bytes as they are.
std::string upperCp437(std::string_view bytes);
// One byte so; inline for a's to z's, as a scan of the score file compares
// every name byte by byte.
std::uint8_t upperCp437Accented(std::uint8_t code);
inline std::uint8_t upperCp437(std::uint8_t code) {
  if (code >= 'a' && code <= 'z') return static_cast<std::uint8_t>(code - 'a' + 'A');
  return code < 0x80 ? code : upperCp437Accented(code);
}

}  // namespace bh
