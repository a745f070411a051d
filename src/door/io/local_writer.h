// Colour-coded text for the sysop's eyes only: the local console, no caller.
#pragma once

#include <string_view>

namespace bh {

struct Screen;

void localCodedWrite(Screen& screen, std::string_view text);
void localCodedWriteLine(Screen& screen, std::string_view text);
// A line on the local screen only, as it stands (no colour codes): start-up
// notes and the error log's lines, which the caller never sees.
void localLine(Screen& screen, std::string_view text);

}  // namespace bh
