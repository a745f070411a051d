// The rlogin protocol (RFC 1282) on the caller's link, at the wire end. The
// caller speaks first: NUL, client user, NUL, server user, NUL, terminal
// type/speed, NUL. Each field is bounded; a handshake that does not begin with
// NUL or overruns a field fails, and the link then drops its carrier. Once it
// is complete the single NUL that puts the caller into data mode is answered,
// and whatever the door wrote meanwhile follows it. After that the bytes pass
// unchanged both ways, except the caller's window-size messages (FF FF 's' 's'
// and eight bytes of rows, columns and pixels), which are taken out; the
// client sends them once asked with the urgent byte 0x80, which follows the
// handshake's answer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/links/link_caller.h"
#include "platform/links/link_codec.h"

namespace bh {

class RloginCodec : public LinkCodec {
 public:
  // The longest user name and terminal field taken; a BBS's "[TAG]name" fits.
  static constexpr std::size_t maxUserLength = 64;
  static constexpr std::size_t maxTerminalLength = 64;

  RloginCodec() { caller_.handshake = LinkCaller::Handshake::pending; }

  void encode(std::string_view in, std::string& out) override;
  void decode(std::string_view in, std::string& out, std::string& reply) override;
  bool broken() const override { return caller_.handshake == LinkCaller::Handshake::failed; }
  const LinkCaller* caller() const override { return &caller_; }
  void takeUrgent(std::string& urgent) override {
    urgent += urgent_;
    urgent_.clear();
  }

 private:
  void takeHandshakeByte(char c, std::string& reply);
  void finishField();
  void takeDataByte(char c, std::string& out);

  LinkCaller caller_;
  int field_ = -1;        // -1 before the leading NUL, then 0 client, 1 server, 2 terminal
  std::string current_;   // the field being read
  std::string held_;      // door output written before the handshake was answered
  std::string control_;   // a window-size message being read (or the FF bytes that may start one)
  std::string urgent_;    // the window-size request, once the handshake is answered
};

}  // namespace bh
