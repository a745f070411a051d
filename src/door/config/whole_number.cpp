/*
 * Turns text into a 64-bit number or into nothing at all. Both readers share one digit loop that
 * refuses the whole text at its first bad character, so "12 " and "12a" are no numbers.
 */
#include "door/config/whole_number.h"

namespace bh {

namespace {

// Eighteen decimal or fifteen hexadecimal digits always fit in 64 bits; more
// are refused, not wrapped.
constexpr std::size_t maxDecimalDigits = 18;
constexpr std::size_t maxHexDigits = 15;

int digitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  // Letters count 10 to 15, so they pass for base 16 and turn into -1 for base 10.
  return v < base ? v : -1;
}

std::optional<std::int64_t> digits(std::string_view text, int base) {
  // The length is checked before the loop, so value cannot overflow in it; leading zeros count
  // towards the limit too.
  if (text.empty() || text.size() > (base == 16 ? maxHexDigits : maxDecimalDigits)) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    int d = digitValue(c, base);
    if (d < 0) return std::nullopt;
    value = value * base + d;
  }
  return value;
}

}  // namespace

std::optional<std::int64_t> wholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  auto value = digits(text.substr(i), 10);
  // A sign with nothing or a space behind it ends here.
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

std::optional<std::int64_t> hexNumber(std::string_view text) { return digits(text, 16); }

}  // namespace bh
