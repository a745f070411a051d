// Telnet (RFC 854) on the caller's link, the same on every platform: a 255
// byte is sent doubled; incoming commands and negotiations, SB ... SE
// included, never reach the door; IAC IAC is the byte 255; CR NUL and CR LF
// are one CR. Options the door does not speak are refused; ECHO,
// SUPPRESS-GO-AHEAD and BINARY are accepted when the caller's side asks, as a
// BBS has usually agreed them already before handing the caller over. As the
// link opens the door offers WILL ECHO and WILL SUPPRESS-GO-AHEAD and asks DO
// SUPPRESS-GO-AHEAD, so a plain telnet client leaves line mode and its local
// echo at once. Each option is negotiated by the Q method (RFC 1143), so the
// answers to the door's own offers get no reply and no negotiation loops.
// A codec made to ask about the caller's terminal (every link's is; the
// plain one is for tests) also sends DO TERMINAL-TYPE (RFC 1091) and, once
// the caller agrees, asks for the type with SB SEND; the first type named is
// kept (at most maxTerminalLength characters). It also sends DO NAWS
// (RFC 1073) and keeps the window size the caller last reported.
// A subnegotiation ends at IAC SE or at an IAC with any other command (which
// is then taken as that command); one that grows past maxSubnegotiation is
// dropped whole, read as nothing up to its end, and one never ended takes
// every byte after it, so nothing inside either ever reaches the door. A
// start of compression, which the door never offers, has the codec start
// afresh at the next byte, every option back to "no".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/links/link_caller.h"
#include "platform/links/link_codec.h"

namespace bh {

class TelnetCodec : public LinkCodec {
 public:
  static constexpr std::size_t maxTerminalLength = 64;
  // The longest subnegotiation read after its option byte: no option the
  // door reads comes near it, and a caller's endless one must not grow
  // without bound.
  static constexpr std::size_t maxSubnegotiation = 1024;

  explicit TelnetCodec(bool askTerminalType = false);

  void encode(std::string_view in, std::string& out) override;
  void decode(std::string_view in, std::string& out, std::string& reply) override;
  void opening(std::string& wire) override;
  // The terminal type's answer and the window size when they were asked for; null otherwise.
  const LinkCaller* caller() const override { return askTerminalType_ ? &caller_ : nullptr; }

 private:
  // Where the parser stands: in the caller's data, after an IAC, after a
  // WILL/WONT/DO/DONT awaiting its option, after SB awaiting the option,
  // inside a subnegotiation, or after an IAC inside one.
  enum class State : std::uint8_t { data, iac, option, subOption, sub, subIac };
  // An option's state on one side, in the Q method's terms.
  enum class Q : std::uint8_t { no, yes, wantNo, wantYes };

  // Each returns false when the codec must start afresh after this byte.
  bool takeByte(std::uint8_t b, std::string& out, std::string& reply);
  bool subnegotiationEnded();
  void keepSubByte(std::uint8_t b);
  void dataByte(char c, std::string& out);
  void negotiation(std::uint8_t verb, std::uint8_t option, std::string& reply);
  void takeTerminalType(std::string_view name);
  void startAfresh();

  bool askTerminalType_ = false;
  LinkCaller caller_;  // the terminal type, once answered
  State state_ = State::data;
  std::uint8_t verb_ = 0;       // the negotiation awaiting its option
  std::uint8_t subOption_ = 0;  // the option of the subnegotiation being read
  std::string sub_;             // its bytes so far, IAC IAC as one 255
  bool subDropped_ = false;     // it grew past the bound: nothing of it is read
  bool afterCr_ = false;        // the last data byte was CR
  std::array<Q, 256> us_{};   // the door's side of each option (Q::no is zero)
  std::array<Q, 256> him_{};  // the caller's side
};

}  // namespace bh
