// The decisions about a caller's terminal that every link makes the same
// way, whatever carries the caller: how his character set is settled, and
// whether his window is too small for the board.
#pragma once

#include <string>

#include "door/start/terminal_types.h"
#include "platform/links/link_options.h"

namespace bh {

// Whether the door itself is at the caller's end of the line: it speaks the
// line's protocol (telnet, rlogin), serves the caller, or holds the socket
// or serial line. Under a BBS that runs the door on standard I/O (a pipe or
// a pseudo-terminal) the BBS stands between and may convert what it sends.
bool talksToCallerItself(const LinkOptions& link);

enum class CharsetWay {
  named,         // --charset=cp437 or utf8
  terminalType,  // the terminal type names it
  probe,         // asked of the terminal (--charset=auto, or a type that does not say on a line the door holds)
  cp437Default,  // CP437, as a BBS between expects
  webTerminal,   // UTF-8 at once: a browser's terminal that names no type
};

struct CharsetChoice {
  CharsetWay way = CharsetWay::cp437Default;
  bool utf8 = false;  // for named and terminalType: the character set
};

CharsetChoice chooseCharset(const LinkOptions& link, const TerminalKind& kind);

// The board's screens need 80 columns and 24 rows (the 25th is the sysop's).
inline constexpr int boardColumns = 80;
inline constexpr int boardRows = 24;

// For a caller whose window is smaller than the board needs, what he is
// told once before the title, in plain words; empty when it is large enough
// or its size is not known (0).
std::string windowSizeNote(int columns, int rows);

}  // namespace bh
