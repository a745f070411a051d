// Before the first screen: what the caller's terminal is. First RIP: the
// drop file's word, else the RIP probe, which is not sent when the sysop
// says his callers are never RIP terminals (NORIP, /N), when he names UTF-8
// (--charset=utf8: modern terminals), or to a door server's caller whose
// terminal type cannot be one; then the character set (chooseCharset): the
// one --charset=cp437 or utf8 names, else the terminal type's, else the
// probe's answer where --charset=auto asks for it or the door holds the line
// itself, else CP437. One line of the session log says what was found and why.
#pragma once

namespace bh {

struct DoorStarting;

void probeCallerTerminal(DoorStarting& run);

}  // namespace bh
