/*
 * Filters a name in one pass; one made only of control characters becomes empty.
 */
#include "door/run/clean_name.h"

namespace bh {

std::string cleanName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (!isControlCharacter(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

}  // namespace bh
