// TelnetCodec's protocol where the host has no libtelnet to build on (a
// Windows build): the same behaviour as libtelnet gives the Linux door,
// spelled out. Each option is negotiated by the Q method (RFC 1143), so an
// answer to the door's own offer gets no reply and no negotiation loops.
#include <array>
#include <cstdint>

#include "platform/links/telnet_codec.h"

namespace bh {

namespace {

enum : std::uint8_t {
  iac = 255, dont = 254, doo = 253, wont = 252, will = 251, sb = 250, se = 240,
};
enum : std::uint8_t { optBinary = 0, optEcho = 1, optSga = 3 };

// A subnegotiation longer than this is not one the door would read: the
// bytes after it are the caller's again.
constexpr std::size_t maxSubnegotiation = 16384;

// What each side may do: the door echoes, and both sides may suppress
// go-ahead and send binary; nothing else.
struct Accepted {
  std::uint8_t option;
  bool us;   // the door agrees to DO
  bool him;  // the door agrees to the caller's WILL
};
constexpr std::array<Accepted, 3> acceptedOptions{{
    {optEcho, true, false},
    {optSga, true, true},
    {optBinary, true, true},
}};

enum class Q : std::uint8_t { no, yes, wantNo, wantYes };

}  // namespace

struct TelnetCodec::Engine {
  enum class State : std::uint8_t { data, iac, option, sub, subIac };

  State state = State::data;
  std::uint8_t verb = 0;  // WILL, WONT, DO or DONT awaiting its option
  std::size_t subLength = 0;
  bool afterCr = false;
  std::array<Q, 256> us{};   // Q::no is the zero value
  std::array<Q, 256> him{};

  static const Accepted* accepted(std::uint8_t option) {
    for (const Accepted& a : acceptedOptions)
      if (a.option == option) return &a;
    return nullptr;
  }

  static void send(std::string& wire, std::uint8_t v, std::uint8_t option) {
    wire.push_back(static_cast<char>(iac));
    wire.push_back(static_cast<char>(v));
    wire.push_back(static_cast<char>(option));
  }

  void dataByte(char c, std::string& out) {
    if (afterCr && (c == '\0' || c == '\n')) {
      afterCr = false;
      return;
    }
    afterCr = c == '\r';
    out.push_back(c);
  }

  // The caller's WILL or WONT (his side), or DO or DONT (ours).
  void negotiation(std::uint8_t v, std::uint8_t option, std::string& reply) {
    const Accepted* a = accepted(option);
    const bool hisSide = v == will || v == wont;
    const bool yes = v == will || v == doo;
    Q& q = hisSide ? him[option] : us[option];
    const bool agree = a != nullptr && (hisSide ? a->him : a->us);
    const std::uint8_t accept = hisSide ? doo : will;
    const std::uint8_t refuse = hisSide ? dont : wont;
    if (yes) {
      switch (q) {
        case Q::no:
          q = agree ? Q::yes : Q::no;
          send(reply, agree ? accept : refuse, option);
          break;
        case Q::wantNo: q = Q::no; break;
        case Q::wantYes: q = Q::yes; break;
        case Q::yes: break;
      }
    } else {
      switch (q) {
        case Q::yes:
          q = Q::no;
          send(reply, refuse, option);
          break;
        case Q::wantNo:
        case Q::wantYes: q = Q::no; break;
        case Q::no: break;
      }
    }
  }

  void decode(std::string_view in, std::string& out, std::string& reply) {
    for (const char c : in) {
      const auto b = static_cast<std::uint8_t>(c);
      switch (state) {
        case State::data:
          if (b == iac)
            state = State::iac;
          else
            dataByte(c, out);
          break;
        case State::iac:
          if (b == iac) {
            dataByte(c, out);  // IAC IAC: the byte 255
            state = State::data;
          } else if (b >= will && b <= dont) {
            verb = b;
            state = State::option;
          } else if (b == sb) {
            subLength = 0;
            state = State::sub;
          } else {
            state = State::data;  // a command (NOP, AYT, ...): consumed
          }
          break;
        case State::option:
          negotiation(verb, b, reply);
          state = State::data;
          break;
        case State::sub:
          if (b == iac)
            state = State::subIac;
          else if (++subLength > maxSubnegotiation)
            state = State::data;
          break;
        case State::subIac:
          state = b == se ? State::data : State::sub;  // IAC IAC inside is part of it
          break;
      }
    }
  }
};

TelnetCodec::TelnetCodec() : engine_(std::make_unique<Engine>()) {}

TelnetCodec::~TelnetCodec() = default;

void TelnetCodec::encode(std::string_view in, std::string& out) {
  for (const char c : in) {
    out.push_back(c);
    if (static_cast<std::uint8_t>(c) == iac) out.push_back(c);
  }
}

void TelnetCodec::opening(std::string& wire) {
  Engine& e = *engine_;
  e.us[optEcho] = Q::wantYes;
  Engine::send(wire, will, optEcho);
  e.us[optSga] = Q::wantYes;
  Engine::send(wire, will, optSga);
  e.him[optSga] = Q::wantYes;
  Engine::send(wire, doo, optSga);
}

void TelnetCodec::decode(std::string_view in, std::string& out, std::string& reply) { engine_->decode(in, out, reply); }

}  // namespace bh
