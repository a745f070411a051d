#include "door/run/clean_name.h"

namespace bh {

bool isControlCharacter(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string cleanName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (!isControlCharacter(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

}  // namespace bh
