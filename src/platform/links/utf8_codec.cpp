#include "platform/links/utf8_codec.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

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

// A colour sequence's parameters with the door's default colours made
// explicit: after a reset (0 or nothing) that sets no foreground or no
// background, 37 and 40 follow; 39 and 49 (the terminal's own) become 37 and
// 40. Extended colours (38;5;n, 38;2;r;g;b) are left as they are.
std::string explicitColours(std::string_view parameters) {
  // Views into the parameters or onto literals: nothing is copied until the
  // sequence is joined again.
  std::vector<std::string_view> list;
  for (std::size_t from = 0;;) {
    const std::size_t semi = parameters.find(';', from);
    list.push_back(parameters.substr(from, semi == std::string_view::npos ? std::string_view::npos : semi - from));
    if (semi == std::string_view::npos) break;
    from = semi + 1;
  }
  bool reset = false, fore = false, back = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string_view& p = list[i];
    if (p.empty() || p == "0") {
      p = "0";
      reset = true;
      fore = back = false;
    } else if (p == "39") {
      p = "37";
      fore = true;
    } else if (p == "49") {
      p = "40";
      back = true;
    } else if (p == "38" || p == "48") {
      (p == "38" ? fore : back) = true;
      if (i + 1 < list.size()) i += list[i + 1] == "5" ? 2 : list[i + 1] == "2" ? 4 : 0;
    } else if (p.size() == 2 && (p[0] == '3' || p[0] == '9') && p[1] >= '0' && p[1] <= '7') {
      fore = true;
    } else if ((p.size() == 2 && p[0] == '4' && p[1] >= '0' && p[1] <= '7') ||
               (p.size() == 3 && p.starts_with("10") && p[2] >= '0' && p[2] <= '7')) {
      back = true;
    }
  }
  if (reset && !fore) list.push_back("37");
  if (reset && !back) list.push_back("40");
  std::string out;
  for (const std::string_view p : list) {
    if (!out.empty()) out.push_back(';');
    out += p;
  }
  return out;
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

void Utf8Codec::endSequence(std::string& out) {
  constexpr std::size_t introducer = 2;  // ESC [
  if (escape_ == Escape::inCsi && sequence_.size() > introducer && sequence_.back() == 'm') {
    const std::string_view parameters = std::string_view(sequence_).substr(introducer, sequence_.size() - introducer - 1);
    if (parameters.find_first_not_of("0123456789;") == std::string_view::npos) {
      out += "\x1b[" + explicitColours(parameters) + "m";
      sequence_.clear();
      escape_ = Escape::none;
      return;
    }
  }
  out += sequence_;
  sequence_.clear();
  escape_ = Escape::none;
}

void Utf8Codec::encode(std::string_view in, std::string& out) {
  for (const char c : in) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (escape_ != Escape::none) {
      if (byte >= 0x20 && byte < 0x7F && ++sequenceLength_ <= maxSequenceLength) {
        sequence_.push_back(c);
        if (escape_ == Escape::afterEsc) {
          if (byte == '[')
            escape_ = Escape::inCsi;
          else
            endSequence(out);
        } else if (byte >= 0x40) {  // the final byte of a CSI sequence
          endSequence(out);
        }
        continue;
      }
      // Not a sequence after all: what came of it goes as it was.
      out += sequence_;
      sequence_.clear();
      escape_ = Escape::none;
    }
    if (byte == ascii::escape) {
      escape_ = Escape::afterEsc;
      sequenceLength_ = 0;
      sequence_.assign(1, c);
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
