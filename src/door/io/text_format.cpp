#include "door/io/text_format.h"

#include <algorithm>
#include <cstdint>

#include "platform/bounded_text.h"

namespace bh {

namespace {
constexpr std::int64_t separatorsFrom = 1000;
}  // namespace

std::string stripColourCodes(std::string_view text) {
  text = text.substr(0, maxTextLength);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == colourCodeMark) {
      ++i;  // the code character goes with it (nothing, at the end)
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

// A visible part wider than the field gets no spaces: the text is returned
// as it is, cut to 255.
std::string centreText(std::string_view text, int width) {
  text = text.substr(0, maxTextLength);
  width = std::clamp(width, 0, static_cast<int>(maxTextLength));
  int visible = static_cast<int>(stripColourCodes(text).size());
  int pad = std::max(0, (width - visible) / 2);
  std::string out(static_cast<std::size_t>(pad), ' ');
  out += text;
  return cutText(out);
}

std::string intToText(std::int32_t n) {
  std::int64_t value = n;
  bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  if (negative) return "-" + digits;
  if (value < separatorsFrom) return digits;
  std::string out;
  int lead = static_cast<int>(digits.size() % 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && static_cast<int>(i % 3) == lead % 3) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string upperCase(std::string_view text) {
  std::string out(text.substr(0, maxTextLength));
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace bh
