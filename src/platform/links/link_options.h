// How the caller is connected: where the link is and what is spoken on it.
// The door fills this from its long options and the drop file; the link is
// opened from it, and the log and the monitor list name the link from it.
#pragma once

#include <string>

#include "platform/links/link_address.h"

namespace bh {

struct LinkOptions {
  bool linkGiven = false;     // a --link option (or DOOR32.SYS) named the caller's connection
  LinkAddress link;           // none until a link is named
  bool telnetChosen = false;  // ",raw" or ",telnet" was given; otherwise the link's default
  bool telnet = false;        // speak telnet on the link (when chosen)
  bool charsetChosen = false; // --charset= was given: the caller's terminal type does not override it
  bool rlogin = false;        // ",rlogin": the caller speaks rlogin first (telnet is then off)
  bool utf8 = false;          // --charset=utf8, or what --charset=auto found
  bool charsetAuto = false;   // --charset=auto: the caller's terminal is asked at start-up
  bool servedCaller = false;  // a door server's caller, whom the link names
  bool websocket = false;     // ",websocket": a browser's HTTP request first, then WebSocket (telnet is then off)
  std::string webFolder;      // --web=DIR: where the page (and maybe xterm/) is; "" for the installed one
};

// Telnet unless chosen otherwise: on when the caller is on a TCP socket passed
// as fd:N or as standard input (an inetd-style launcher); off for tcp: (a
// bridge), serial lines, terminals and pipes.
bool telnetByDefault(const LinkAddress& link);
// Whether telnet is spoken on the link, chosen or by default.
bool speaksTelnet(const LinkOptions& options);

// The link as the log and the monitor list name it: its text, then ",telnet",
// ",rlogin" and ",websocket" as spoken ("fd:3,telnet", "stdio,rlogin").
std::string describeLink(const LinkOptions& options);

}  // namespace bh
