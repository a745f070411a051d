// Upper-casing as the door compares the words of its files (control file
// keywords, drop-file names and fields): every byte through the C library's
// toupper, nothing cut.
#pragma once

#include <string>
#include <string_view>

namespace bh {

std::string upperText(std::string_view text);

}  // namespace bh
