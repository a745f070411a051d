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

// A CP437 byte that is a control character (0-31 and 127); 128-159 are
// glyphs. Inline: the score file's scans test every byte of a name with it.
inline bool isControlCharacter(unsigned char c) { return c < 0x20 || c == 0x7F; }
// A Unicode character that acts on a terminal: C0, DEL and C1 (U+009B is the
// one-byte CSI, U+009D the OSC), as the session log, which is UTF-8, sees them.
inline bool isControlCodePoint(char32_t c) {
  return c < 0x80 ? isControlCharacter(static_cast<unsigned char>(c)) : c <= 0x9F;
}
std::string cleanName(std::string_view name);

struct LinkOptions;
// A name (or other text a caller chose) as it may be sent to callers. On a
// link that carries CP437 bytes as they are, 128-159 are glyphs to a PC
// terminal but C1 controls to a VT-class one (155 is its one-byte CSI, 157
// its OSC), so each is sent as the plain letter it looks like (\x82 "é" as
// "e", \x9B "¢" as "c"); a UTF-8 link sends their glyphs, which are safe.
std::string shownToCallers(const LinkOptions& link, std::string_view cp437);
// The same, for a link that carries CP437 bytes as they are.
std::string withoutC1Bytes(std::string_view cp437);

}  // namespace bh
