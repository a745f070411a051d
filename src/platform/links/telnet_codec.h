// Telnet (RFC 854) on the caller's link, through libtelnet on Linux: a 255 byte is sent
// doubled; incoming commands and negotiations, SB ... SE included, never reach
// the door; IAC IAC is the byte 255; CR NUL and CR LF are one CR. Options the
// door does not speak are refused; ECHO, SUPPRESS-GO-AHEAD and BINARY are
// accepted when the caller's side asks, as a BBS has usually agreed them
// already before handing the caller over. As the link opens the door offers
// WILL ECHO and WILL SUPPRESS-GO-AHEAD and asks DO SUPPRESS-GO-AHEAD, so a
// plain telnet client leaves line mode and its local echo at once; its
// answers to these are taken without a reply, so no negotiation loops.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/links/link_codec.h"

namespace bh {

class TelnetCodec : public LinkCodec {
 public:
  TelnetCodec();
  ~TelnetCodec() override;
  TelnetCodec(const TelnetCodec&) = delete;
  TelnetCodec& operator=(const TelnetCodec&) = delete;

  void encode(std::string_view in, std::string& out) override;
  void decode(std::string_view in, std::string& out, std::string& reply) override;
  void opening(std::string& wire) override;

 private:
  // The protocol's state: libtelnet's where the host has it, the door's own
  // where it has not (a Windows build).
  struct Engine;
  std::unique_ptr<Engine> engine_;
};

}  // namespace bh
