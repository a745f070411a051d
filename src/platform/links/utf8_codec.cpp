/*
 * Translates between CP437 and UTF-8 byte by byte, keeping its place in members so that an escape
 * sequence or a character may be split between calls. Outgoing bytes first pass a small state
 * machine that recognises escape sequences, and only the rest can become glyphs. Incoming bytes
 * are gathered into a code point, which is then looked up in a sorted table built on first use.
 * The two directions share no state.
 */
#include "platform/links/utf8_codec.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/control_codes.h"
#include "platform/cp437.h"

namespace bh {

namespace {

// Bytes a terminal acts on rather than shows.
bool passesAsControl(std::uint8_t byte) {
  return byte == 0x00 || byte == 0x07 || byte == 0x08 || byte == 0x0A || byte == 0x0D;
}

// Code points of codes 1-31 and 127-255, sorted, for the way back.
const std::array<std::pair<char32_t, std::uint8_t>, 160>& glyphIndex() {
  static const auto index = [] {
    // Codes 1-31 give 31 entries and 127-255 give 129, which fill the 160 exactly.
    std::array<std::pair<char32_t, std::uint8_t>, 160> table{};
    std::size_t n = 0;
    for (int code = 1; code < 256; ++code) {
      if (code >= 0x20 && code < 0x7F) continue;
      table[n++] = {cp437ToUnicode(static_cast<std::uint8_t>(code)), static_cast<std::uint8_t>(code)};
    }
    std::sort(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(n));
    return table;
  }();
  return index;
}

}  // namespace

int unicodeToCp437(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  const auto& index = glyphIndex();
  // Paired with 0, the key sorts before or level with the entry for its code point, so lower_bound
  // cannot step past it.
  const auto it = std::lower_bound(index.begin(), index.end(), std::pair<char32_t, std::uint8_t>{codePoint, 0});
  if (it == index.end() || it->first != codePoint) return -1;
  return it->second;
}

void Utf8Codec::encode(std::string_view in, std::string& out) {
  for (const char c : in) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (escape_ != Escape::none) {
      // In ESC [ 3 1 m the bracket enters inCsi, the digits are below 0x40 and stay there, and m
      // ends it. Any byte outside 0x20-0x7E, or one past the length limit, leaves the sequence and
      // is handled below as ordinary output, so an ESC there starts a new one.
      if (byte >= 0x20 && byte < 0x7F && ++sequenceLength_ <= maxSequenceLength) {
        out.push_back(c);
        if (escape_ == Escape::afterEsc)
          escape_ = byte == '[' ? Escape::inCsi : Escape::none;
        else if (byte >= 0x40)  // the final byte of a CSI sequence
          escape_ = Escape::none;
        continue;
      }
      escape_ = Escape::none;
    }
    if (byte == ascii::escape) {
      escape_ = Escape::afterEsc;
      sequenceLength_ = 0;
      out.push_back(c);
    } else if ((byte >= 0x20 && byte < 0x7F) || passesAsControl(byte)) {
      out.push_back(c);
    } else {
      appendUtf8(out, cp437ToUnicode(byte));
    }
  }
}

void Utf8Codec::decode(std::string_view in, std::string& out, std::string&) {
  for (const char c : in) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (continuationLeft_ > 0) {
      if ((byte & 0xC0) == 0x80) {
        codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
        // C3 A9 gives (3 << 6) | 0x29 = 0xE9 and passes; C1 81 gives 0x41, below the two-byte
        // minimum of 0x80, and is dropped.
        if (--continuationLeft_ == 0 && codePoint_ >= minimum_) {
          const int code = unicodeToCp437(codePoint_);
          if (code >= 0) out.push_back(static_cast<char>(code));
        }
        continue;
      }
      continuationLeft_ = 0;  // a broken character is dropped; this byte starts afresh
    }
    if (byte < 0x80) {
      out.push_back(c);
    } else if ((byte & 0xE0) == 0xC0) {
      codePoint_ = byte & 0x1F;
      continuationLeft_ = 1;
      minimum_ = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
      codePoint_ = byte & 0x0F;
      continuationLeft_ = 2;
      minimum_ = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
      codePoint_ = byte & 0x07;
      continuationLeft_ = 3;
      minimum_ = 0x10000;
    }
    // Stray continuation bytes and 0xF8-0xFF are not UTF-8 and are dropped.
  }
}

}  // namespace bh
