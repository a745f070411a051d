// What the wire-parser fuzz targets share: the fuzzer's bytes taken apart
// into the pieces of a case (a choice, a split point, a text), and the check
// of a property, which stops the run with the property's words and where it
// stands, so libFuzzer keeps the input that broke it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <string>
#include <string_view>

namespace bh::fuzz {

inline void require(bool holds, const char* property,
                    const std::source_location where = std::source_location::current()) {
  if (holds) return;
  std::fprintf(stderr, "%s:%u: property broken: %s\n", where.file_name(), static_cast<unsigned>(where.line()),
               property);
  std::abort();
}

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  // The next byte; 0 once the input is used up.
  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  // The next bytes, at most n of them.
  std::string take(std::size_t n) {
    const std::string piece(rest_.substr(0, n));
    rest_.remove_prefix(piece.size());
    return piece;
  }
  std::string rest() { return take(rest_.size()); }
  bool empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace bh::fuzz
