// Texts of a fixed capacity, standing in for length-counted DOS-era strings:
// every text is at most 255 bytes, and record fields hold at most their
// stated width. Assigning a longer value cuts it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bh {

inline constexpr std::size_t maxTextLength = 255;

// The first `width` bytes of s (all of it when shorter).
inline std::string cutText(std::string_view s, std::size_t width = maxTextLength) {
  return std::string(s.substr(0, width));
}

template <std::size_t Width>
class BoundedText {
 public:
  static constexpr std::size_t capacity = Width;

  BoundedText() = default;
  BoundedText(std::string_view s) : text_(cutText(s, Width)) {}  // NOLINT: implicit by intent
  BoundedText(const char* s) : BoundedText(std::string_view(s)) {}
  BoundedText(const std::string& s) : BoundedText(std::string_view(s)) {}

  BoundedText& operator=(std::string_view s) {
    text_ = cutText(s, Width);
    return *this;
  }
  BoundedText& operator=(const char* s) { return *this = std::string_view(s); }
  BoundedText& operator=(const std::string& s) { return *this = std::string_view(s); }

  const std::string& str() const { return text_; }
  operator std::string_view() const { return text_; }  // NOLINT
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  void clear() { text_.clear(); }

  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.text_ == b.text_; }
  friend bool operator==(const BoundedText& a, std::string_view b) { return a.text_ == b; }
  friend bool operator==(const BoundedText& a, const char* b) { return a.text_ == b; }
  friend bool operator==(const BoundedText& a, const std::string& b) { return a.text_ == b; }

 private:
  std::string text_;
};

}  // namespace bh
