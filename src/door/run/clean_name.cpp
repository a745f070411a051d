#include "door/run/clean_name.h"

#include <array>

#include "platform/links/link_options.h"

namespace bh {

namespace {

// CP437 128-159, each as the ASCII letter its glyph is made from.
constexpr std::array<char, 32> c1LookAlikes{
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',  // Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    'E', 'a', 'A', 'o', 'o', 'o', 'u', 'u', 'y', 'O', 'U', 'c', 'L', 'Y', 'P', 'f',  // É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
};

}  // namespace

std::string withoutC1Bytes(std::string_view cp437) {
  std::string out(cp437);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte <= 0x9F) c = c1LookAlikes[byte - 0x80];
  }
  return out;
}

std::string shownToCallers(const LinkOptions& link, std::string_view cp437) {
  return link.utf8 ? std::string(cp437) : withoutC1Bytes(cp437);
}

std::string cleanName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (!isControlCharacter(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

}  // namespace bh
