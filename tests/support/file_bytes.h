// A whole file as the tests compare it: its bytes, unchanged.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace bh {

// Everything the file holds; nothing when it cannot be opened.
inline std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The same, with a file that cannot be opened read as empty.
inline std::string fileBytes(const std::filesystem::path& path) { return readFileBytes(path).value_or(""); }

}  // namespace bh
