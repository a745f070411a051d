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
enum : std::uint8_t { optBinary = 0, optEcho = 1, optSga = 3, optTerminalType = 24, optWindowSize = 31 };
enum : std::uint8_t { ttypeIs = 0, ttypeSend = 1 };
// The part of a subnegotiation kept for reading: a terminal type's answer fits.
constexpr std::size_t keptSubnegotiation = 2 + TelnetCodec::maxTerminalLength;

// A subnegotiation longer than the codec's bound is not one the door would
// read: it is dropped whole, up to the caller's IAC SE.
constexpr std::size_t maxSubnegotiation = TelnetCodec::maxSubnegotiation;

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

}  // namespace

struct TelnetCodec::Engine {
  enum class State : std::uint8_t { data, iac, option, sub, subIac };
  // An option's state on one side, in the Q method's terms.
  enum class Q : std::uint8_t { no, yes, wantNo, wantYes };

  Engine(bool askTerminalType, LinkCaller& caller) : asking(askTerminalType), caller(caller) {}

  bool asking;         // the caller is asked to name his terminal type
  LinkCaller& caller;  // where his answer goes
  std::string sub;     // the subnegotiation being read, as far as it is kept

  State state = State::data;
  std::uint8_t verb = 0;  // WILL, WONT, DO or DONT awaiting its option
  std::size_t subLength = 0;
  bool afterCr = false;
  std::array<Q, 256> us{};   // Q::no is the zero value
  std::array<Q, 256> him{};

  const Accepted* accepted(std::uint8_t option) const {
    // The caller may name his terminal type and window size when he is asked to.
    static constexpr Accepted terminalType{optTerminalType, false, true};
    static constexpr Accepted windowSize{optWindowSize, false, true};
    if (option == optTerminalType) return asking ? &terminalType : nullptr;
    if (option == optWindowSize) return asking ? &windowSize : nullptr;
    for (const Accepted& a : acceptedOptions)
      if (a.option == option) return &a;
    return nullptr;
  }

  // The first answer counts; a caller naming more types later changes nothing.
  void takeTerminalType(std::string_view name) {
    if (!asking || caller.terminalQuery == LinkCaller::TerminalQuery::answered) return;
    caller.terminal = std::string(name.substr(0, maxTerminalLength));
    caller.terminalQuery = LinkCaller::TerminalQuery::answered;
  }

  void subnegotiationEnded() {
    // NAWS: width and height, two bytes each, high byte first; every report counts.
    if (asking && sub.size() == 5 && static_cast<std::uint8_t>(sub[0]) == optWindowSize) {
      const auto at = [this](int i) { return static_cast<std::uint8_t>(sub[i]); };
      caller.columns = at(1) << 8 | at(2);
      caller.rows = at(3) << 8 | at(4);
    }
    if (sub.size() >= 2 && static_cast<std::uint8_t>(sub[0]) == optTerminalType &&
        static_cast<std::uint8_t>(sub[1]) == ttypeIs)
      takeTerminalType(std::string_view(sub).substr(2));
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
    if (option == optTerminalType && v == wont) takeTerminalType("");  // refused: answered with no type
    const Q before = q;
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
    // The caller agrees to name his terminal: ask for it.
    if (hisSide && option == optTerminalType && asking && before != Q::yes && q == Q::yes) {
      reply += std::string{static_cast<char>(iac), static_cast<char>(sb), static_cast<char>(optTerminalType),
                           static_cast<char>(ttypeSend), static_cast<char>(iac), static_cast<char>(se)};
    }
  }

  void subByte(char c) {
    if (sub.size() < keptSubnegotiation) sub.push_back(c);
    ++subLength;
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
            sub.clear();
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
          else
            subByte(c);
          break;
        case State::subIac:
          if (b == se) {
            if (subLength <= maxSubnegotiation) subnegotiationEnded();
            state = State::data;
          } else {
            state = State::sub;
            subByte(c);  // IAC IAC inside is part of it
          }
          break;
      }
    }
  }
};

TelnetCodec::TelnetCodec(bool askTerminalType)
    : engine_(std::make_unique<Engine>(askTerminalType, caller_)), askTerminalType_(askTerminalType) {
  if (askTerminalType_) caller_.terminalQuery = LinkCaller::TerminalQuery::asked;
}

TelnetCodec::~TelnetCodec() = default;

void TelnetCodec::encode(std::string_view in, std::string& out) {
  for (const char c : in) {
    out.push_back(c);
    if (static_cast<std::uint8_t>(c) == iac) out.push_back(c);
  }
}

void TelnetCodec::opening(std::string& wire) {
  Engine& e = *engine_;
  e.us[optEcho] = Engine::Q::wantYes;
  Engine::send(wire, will, optEcho);
  e.us[optSga] = Engine::Q::wantYes;
  Engine::send(wire, will, optSga);
  e.him[optSga] = Engine::Q::wantYes;
  Engine::send(wire, doo, optSga);
  if (askTerminalType_) {
    e.him[optTerminalType] = Engine::Q::wantYes;
    Engine::send(wire, doo, optTerminalType);
    e.him[optWindowSize] = Engine::Q::wantYes;
    Engine::send(wire, doo, optWindowSize);
  }
}

void TelnetCodec::decode(std::string_view in, std::string& out, std::string& reply) { engine_->decode(in, out, reply); }

}  // namespace bh
