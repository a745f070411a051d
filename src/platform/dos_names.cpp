// DOS names as the host's file systems read them; the same on every host, so
// the doubles of the tests share it.
#include <algorithm>
#include <cctype>

#include "platform/host_files.h"

namespace bh {

std::string normaliseDosName(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  if (s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]))) {
    // "C:" is the current directory, whatever follows it.
    s.erase(0, 2);
    std::size_t first = s.find_first_not_of('/');
    s.erase(0, first == std::string::npos ? s.size() : first);
  }
  return s;
}

}  // namespace bh
