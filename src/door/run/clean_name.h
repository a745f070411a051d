// A caller's name is shown to every later caller (Top 15, Hall of Kings) and
// on the sysop's screen, so it must never act on a terminal: its control
// characters (bytes 0-31 and 127) are dropped. Backticks are left alone; in
// the coded writers they stay colour codes, which change a colour and nothing
// else. Applied where a name enters the program (drop files, the local logon,
// records read from the shared files) and again where one is written out.
#pragma once

#include <string>
#include <string_view>

namespace bh {

// Inline: the score file's scans test every byte of a name with it.
inline bool isControlCharacter(unsigned char c) { return c < 0x20 || c == 0x7F; }
std::string cleanName(std::string_view name);

}  // namespace bh
