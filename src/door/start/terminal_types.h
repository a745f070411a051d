// What a caller's terminal type (the rlogin handshake's, or telnet's
// TERMINAL-TYPE) tells the door before it sends anything: which character
// set the terminal shows, and whether it could be a RIP terminal at all.
// One table for both; names are compared in lower case, the first match wins.
#pragma once

#include <optional>
#include <string_view>

namespace bh {

struct TerminalKind {
  std::optional<bool> utf8;  // true UTF-8, false CP437, nothing: the type does not say
  bool mayBeRip = true;      // false: the terminal cannot answer the RIP query
  bool known = false;        // the type is in the table
};

// An empty or unknown type says nothing: no character set, may be RIP.
TerminalKind terminalKind(std::string_view terminalType);

}  // namespace bh
