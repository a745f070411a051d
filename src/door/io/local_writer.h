// Colour-coded text for the sysop's eyes only: the local console, no caller.
#pragma once

#include <string_view>

namespace bh {

struct Context;

void localCodedWrite(Context& ctx, std::string_view text);
void localCodedWriteLine(Context& ctx, std::string_view text);
// A line on the local screen only, as it stands (no colour codes): start-up
// notes and the error log's lines, which the caller never sees.
void localLine(Context& ctx, std::string_view text);

}  // namespace bh
