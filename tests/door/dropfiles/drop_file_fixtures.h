// Building drop files for the reader tests: text files from numbered lines,
// and the PCBOARD.SYS binary record.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bh {

// Lines 1..the highest given, the others empty, each ended by eol.
inline std::string textFile(const std::map<int, std::string>& lines, const std::string& eol = "\r\n") {
  std::string out;
  int last = lines.empty() ? 0 : lines.rbegin()->first;
  for (int n = 1; n <= last; ++n) {
    auto it = lines.find(n);
    if (it != lines.end()) out += it->second;
    out += eol;
  }
  return out;
}

inline std::string joinLines(const std::vector<std::string>& lines, const std::string& eol = "\r\n") {
  std::string out;
  for (const std::string& l : lines) out += l + eol;
  return out;
}

// A 128-byte PCBOARD.SYS record with fields put at their offsets.
struct PcBoardRecord {
  std::string bytes = std::string(128, ' ');
  PcBoardRecord& put(std::size_t offset, const std::string& text) {
    bytes.replace(offset, text.size(), text);
    return *this;
  }
  PcBoardRecord& putBytes(std::size_t offset, std::vector<std::uint8_t> b) {
    for (std::size_t i = 0; i < b.size(); ++i) bytes[offset + i] = static_cast<char>(b[i]);
    return *this;
  }
};

}  // namespace bh
