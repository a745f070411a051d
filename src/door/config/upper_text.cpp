/*
 * Copies the text and upper-cases the copy in place.
 */
#include "door/config/upper_text.h"

#include <algorithm>
#include <cctype>

namespace bh {

std::string upperText(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter keeps bytes above 127 from reaching toupper as negative values,
  // which is undefined.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

}  // namespace bh
