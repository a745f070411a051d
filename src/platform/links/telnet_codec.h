// Telnet (RFC 854) on the caller's link, through libtelnet on Linux: a 255 byte is sent
// doubled; incoming commands and negotiations, SB ... SE included, never reach
// the door; IAC IAC is the byte 255; CR NUL and CR LF are one CR. Options the
// door does not speak are refused; ECHO, SUPPRESS-GO-AHEAD and BINARY are
// accepted when the caller's side asks, as a BBS has usually agreed them
// already before handing the caller over. As the link opens the door offers
// WILL ECHO and WILL SUPPRESS-GO-AHEAD and asks DO SUPPRESS-GO-AHEAD, so a
// plain telnet client leaves line mode and its local echo at once; its
// answers to these are taken without a reply, so no negotiation loops.
// A codec made to ask about the caller's terminal (every link's is; the
// plain one is for tests) also sends DO TERMINAL-TYPE (RFC 1091) and, once
// the caller agrees, asks for the type with SB SEND; the first type named is
// kept (at most maxTerminalLength characters). It also sends DO NAWS
// (RFC 1073) and keeps the window size the caller last reported.
// A subnegotiation longer than maxSubnegotiation (no option the door reads
// comes near it), or one never closed, is dropped whole: nothing inside it
// ever reaches the door as keys, and the link goes on after its IAC SE.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/links/link_caller.h"
#include "platform/links/link_codec.h"

#ifndef _WIN32
struct telnet_t;
union telnet_event_t;
#endif

namespace bh {

class TelnetCodec : public LinkCodec {
 public:
  static constexpr std::size_t maxTerminalLength = 64;
  static constexpr std::size_t maxSubnegotiation = 1024;

  explicit TelnetCodec(bool askTerminalType = false);
  ~TelnetCodec() override;
  TelnetCodec(const TelnetCodec&) = delete;
  TelnetCodec& operator=(const TelnetCodec&) = delete;

  void encode(std::string_view in, std::string& out) override;
  void decode(std::string_view in, std::string& out, std::string& reply) override;
  void opening(std::string& wire) override;
  // The terminal type's answer and the window size when they were asked for; null otherwise.
  const LinkCaller* caller() const override { return askTerminalType_ ? &caller_ : nullptr; }

 private:
#ifdef _WIN32
  // Where the host has no libtelnet (a Windows build) the protocol is the
  // door's own, with the same behaviour (telnet_codec_windows.cpp).
  struct Engine;
  std::unique_ptr<Engine> engine_;
  bool askTerminalType_ = false;
  LinkCaller caller_;  // the terminal type, once answered
#else
  static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void takeData(std::string_view data);
  void takeTerminalType(std::string_view name);
  void takeWindowSize(const char* size);
  void watchForRefusal(std::string_view in);
  void restartAfterError();
  bool dropsSubnegotiationByte(unsigned char c);

  telnet_t* telnet_ = nullptr;
  std::string* data_ = nullptr;  // where received data goes during decode
  std::string* send_ = nullptr;  // where bytes for the wire go
  bool afterCr_ = false;         // the last data byte was CR
  bool broken_ = false;          // libtelnet reported an error it cannot go on from
  bool askTerminalType_ = false;
  LinkCaller caller_;            // the terminal type, once answered
  enum class Refusal { data, iac, wont } refusal_ = Refusal::data;  // how far a WONT TERMINAL-TYPE has come
  // Where the caller's bytes stand as far as subnegotiations go, so one
  // too long is cut off before libtelnet's own bound turns the rest into data.
  enum class Sub { data, iac, verb, inside, insideIac, dropping, droppingIac } sub_ = Sub::data;
  std::size_t subLength_ = 0;
  bool ignoringEvents_ = false;  // while the dropped subnegotiation is closed inside libtelnet
#endif
};

}  // namespace bh
