/*
 * Reads node numbers and puts connect errors into words for the sysop. unreachable takes the errno
 * value of the failed connect and sorts it: no door, no permission, or the system's own text.
 */
#include "monitor/door_reach.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "platform/cp437.h"

namespace bh {

namespace {

constexpr int maxNode = 255;

}  // namespace

std::optional<int> nodeNumber(std::string_view text) {
  int value = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end is compared too: "12a" is
  // refused, as are an empty text, "-1" and "256", while "007" is node 7.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > maxNode) return std::nullopt;
  return value;
}

bool noDoorThere(int connectError) { return connectError == ENOENT || connectError == ECONNREFUSED; }

std::string currentFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string("this folder") : folder.string();
}

std::string unreachable(int node, int connectError) {
  const std::string n = "node " + std::to_string(node);
  if (noDoorThere(connectError)) return "no door is running " + n + " in " + currentFolder();
  if (connectError == EACCES || connectError == EPERM)
    return n + ": permission denied (only the door's own user and root may attach)";
  return n + ": " + std::strerror(connectError);
}

std::string shown(std::string_view text) { return cp437ToUtf8(text); }

}  // namespace bh
