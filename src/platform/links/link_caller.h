// Who a link's own handshake says the caller is. Only rlogin names anybody;
// a WebSocket link has a handshake that names nobody, and on every other
// link the handshake is "none". The terminal type comes with
// the rlogin handshake, or from telnet's TERMINAL-TYPE option when the door
// asked for it.
#pragma once

#include <string>

namespace bh {

struct LinkCaller {
  // answered: the link has answered requests by itself (web files); more
  // may follow, or the upgrade that makes him a caller.
  enum class Handshake { none, pending, done, failed, answered };
  Handshake handshake = Handshake::none;
  // Why a handshake failed, as a line for the log ("" for one that gives no reason).
  std::string handshakeText;
  int filesAnswered = 0;  // requests the link answered by itself
  std::string clientUser;  // the user on the calling side
  std::string serverUser;  // the user asked for here: "[TAG]name" from a BBS
  std::string terminal;    // the terminal type, without its "/speed"
  int speed = 0;           // the speed after the "/", 0 when none was given
  // Telnet's question for the terminal type: not asked, asked and not yet
  // answered, or answered (terminal then holds the type, "" when refused).
  enum class TerminalQuery { none, asked, answered };
  TerminalQuery terminalQuery = TerminalQuery::none;
  // The caller's window, once a window-size message came (0 before).
  int rows = 0;
  int columns = 0;
  // The caller's side has sent something, whatever it was.
  bool spoke = false;
};

// Whether the caller has shown he is one, as a door server waits for before
// it gives him a node: a link with a handshake of its own once that is done;
// a link that asked his side something (telnet) once it sent anything, an
// answer or a key; a link that asks nothing at once.
inline bool callerShown(const LinkCaller& caller) {
  if (caller.handshake != LinkCaller::Handshake::none) return caller.handshake == LinkCaller::Handshake::done;
  return caller.terminalQuery == LinkCaller::TerminalQuery::none || caller.spoke;
}

}  // namespace bh
