#include "door/start/terminal_decisions.h"

namespace bh {

bool talksToCallerItself(const LinkOptions& link) {
  if (link.servedCaller || link.rlogin || speaksTelnet(link)) return true;
  using Kind = LinkAddress::Kind;
  const Kind kind = link.link.kind();
  return kind == Kind::descriptor || kind == Kind::tcp || kind == Kind::serial;
}

CharsetChoice chooseCharset(const LinkOptions& link, const TerminalKind& kind) {
  if (link.charsetChosen && !link.charsetAuto) return {CharsetWay::named, link.utf8};
  if (kind.utf8) return {CharsetWay::terminalType, *kind.utf8};
  if (link.charsetAuto || talksToCallerItself(link)) return {CharsetWay::probe, false};
  return {};
}

}  // namespace bh
