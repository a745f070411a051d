#include "platform/monitor_pipe_name.h"

#include <cstdint>

namespace bh {

namespace {

// FNV-1a, 64 bits: short, stable across builds and machines, and spread
// well enough that two folders on one machine do not share a digest.
constexpr std::uint64_t fnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t fnvPrime = 0x100000001b3ULL;

char folded(char c) {
  if (c == '/') return '\\';
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string monitorPipeName(std::string_view folder, int node) {
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.remove_suffix(1);
  std::uint64_t digest = fnvOffset;
  for (char c : folder) {
    digest ^= static_cast<unsigned char>(folded(c));
    digest *= fnvPrime;
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string digits(16, '0');
  for (int i = 15; i >= 0; --i, digest >>= 4) digits[static_cast<std::size_t>(i)] = hex[digest & 0xF];
  return "\\\\.\\pipe\\brambleholt-" + digits + "-" + std::to_string(node);
}

}  // namespace bh
