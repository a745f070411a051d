/*
 * Settles the character set and the window warning from the values passed in alone, without asking
 * the terminal.
 */
#include "door/start/terminal_decisions.h"

namespace bh {

bool talksToCallerItself(const LinkOptions& link) {
  if (link.servedCaller || link.rlogin || speaksTelnet(link)) return true;
  using Kind = LinkAddress::Kind;
  const Kind kind = link.link.kind();
  return kind == Kind::descriptor || kind == Kind::tcp || kind == Kind::serial;
}

// The order decides: a named set beats the terminal type, which beats the websocket's UTF-8;
// charsetAuto sends even a websocket caller of unsaid type to the probe.
CharsetChoice chooseCharset(const LinkOptions& link, const TerminalKind& kind) {
  if (link.charsetChosen && !link.charsetAuto) return {CharsetWay::named, link.utf8};
  if (kind.utf8) return {CharsetWay::terminalType, *kind.utf8};
  if (link.websocket && !link.charsetAuto) return {CharsetWay::webTerminal, true};
  if (link.charsetAuto || talksToCallerItself(link)) return {CharsetWay::probe, false};
  return {};
}

// One short side is enough: 100 by 20 gets the note, 80 by 24 does not.
std::string windowSizeNote(int columns, int rows) {
  if (columns <= 0 || rows <= 0 || (columns >= boardColumns && rows >= boardRows)) return {};
  return "Your window is " + std::to_string(columns) + " columns by " + std::to_string(rows) +
         " rows; this game needs " + std::to_string(boardColumns) + " by " + std::to_string(boardRows) +
         ", so its screens will overlap. Make the window larger if you can.";
}

}  // namespace bh
