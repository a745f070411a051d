// One stage between the door's bytes and the wire: telnet, a character set,
// WebSocket.
// A link runs the door's output through its stages in order and the caller's
// input through them in reverse. Stages keep their own state, so a sequence
// split across two reads or two flushes comes out whole.
#pragma once

#include <string>
#include <string_view>

#include "platform/links/link_caller.h"

namespace bh {

class LinkCodec {
 public:
  virtual ~LinkCodec() = default;
  // Door bytes in, bytes for the next stage (towards the wire) appended to out.
  virtual void encode(std::string_view in, std::string& out) = 0;
  // Bytes from the wire side in, bytes for the door appended to out. Anything
  // the stage must answer the caller by itself (a telnet refusal) is appended
  // to reply, which goes to the wire as it stands.
  virtual void decode(std::string_view in, std::string& out, std::string& reply) = 0;
  // The caller broke the stage's protocol beyond repair: the link drops.
  virtual bool broken() const { return false; }
  // Who the stage's handshake names (rlogin); null for stages that name nobody.
  virtual const LinkCaller* caller() const { return nullptr; }
  // What the stage says first, as the link opens (a telnet offer); appended
  // to wire, which goes to the caller as it stands.
  virtual void opening(std::string& /*wire*/) {}
  // What the stage says last, as the link closes (a WebSocket close frame);
  // appended to wire, which goes to the caller as it stands.
  virtual void closing(std::string& /*wire*/) {}
  // Bytes the stage must send the caller as urgent (out-of-band) data, each
  // once, appended to urgent: rlogin's request for the window size.
  virtual void takeUrgent(std::string& /*urgent*/) {}
};

}  // namespace bh
