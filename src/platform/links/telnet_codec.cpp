#include "platform/links/telnet_codec.h"

namespace bh {

namespace {

enum : std::uint8_t {
  iac = 255, dont = 254, doo = 253, wont = 252, will = 251, sb = 250, se = 240,
};
enum : std::uint8_t {
  optBinary = 0, optEcho = 1, optSga = 3, optTerminalType = 24, optWindowSize = 31, optCompress2 = 86,
};
enum : std::uint8_t { ttypeIs = 0, ttypeSend = 1 };
// NAWS (RFC 1073): width and height, two bytes each, high byte first.
constexpr std::size_t windowSizeLength = 4;

// What each side may do: the door echoes, and both sides may suppress
// go-ahead and send binary; the caller may name his terminal type and
// window size when he is asked to; nothing else.
struct Accepted {
  std::uint8_t option;
  bool us;   // the door agrees to the caller's DO
  bool him;  // the door agrees to the caller's WILL
};
constexpr Accepted acceptedOptions[] = {
    {optEcho, true, false},
    {optSga, true, true},
    {optBinary, true, true},
};
constexpr Accepted terminalAccepted[] = {
    {optTerminalType, false, true},
    {optWindowSize, false, true},
};

const Accepted* accepted(std::uint8_t option, bool askTerminalType) {
  for (const Accepted& a : terminalAccepted)
    if (a.option == option) return askTerminalType ? &a : nullptr;
  for (const Accepted& a : acceptedOptions)
    if (a.option == option) return &a;
  return nullptr;
}

void sendNegotiation(std::string& wire, std::uint8_t verb, std::uint8_t option) {
  wire.push_back(static_cast<char>(iac));
  wire.push_back(static_cast<char>(verb));
  wire.push_back(static_cast<char>(option));
}

}  // namespace

TelnetCodec::TelnetCodec(bool askTerminalType) : askTerminalType_(askTerminalType) {
  if (askTerminalType_) caller_.terminalQuery = LinkCaller::TerminalQuery::asked;
}

void TelnetCodec::encode(std::string_view in, std::string& out) {
  for (const char c : in) {
    out.push_back(c);
    if (static_cast<std::uint8_t>(c) == iac) out.push_back(c);
  }
}

void TelnetCodec::opening(std::string& wire) {
  us_[optEcho] = Q::wantYes;
  sendNegotiation(wire, will, optEcho);
  us_[optSga] = Q::wantYes;
  sendNegotiation(wire, will, optSga);
  him_[optSga] = Q::wantYes;
  sendNegotiation(wire, doo, optSga);
  if (askTerminalType_) {
    him_[optTerminalType] = Q::wantYes;
    sendNegotiation(wire, doo, optTerminalType);
    him_[optWindowSize] = Q::wantYes;
    sendNegotiation(wire, doo, optWindowSize);
  }
}

void TelnetCodec::decode(std::string_view in, std::string& out, std::string& reply) {
  for (const char c : in)
    if (!takeByte(static_cast<std::uint8_t>(c), out, reply)) startAfresh();
}

// The parser again as at the link's start, from the very next byte, so what
// the door gets never depends on how the caller's bytes were cut into reads.
void TelnetCodec::startAfresh() {
  state_ = State::data;
  sub_.clear();
  subDropped_ = false;
  us_.fill(Q::no);
  him_.fill(Q::no);
}

bool TelnetCodec::takeByte(std::uint8_t b, std::string& out, std::string& reply) {
  switch (state_) {
    case State::data:
      if (b == iac)
        state_ = State::iac;
      else
        dataByte(static_cast<char>(b), out);
      return true;
    case State::iac:
      state_ = State::data;
      if (b == iac) {
        dataByte(static_cast<char>(b), out);  // IAC IAC: the byte 255
      } else if (b >= will && b <= dont) {
        verb_ = b;
        state_ = State::option;
      } else if (b == sb) {
        state_ = State::subOption;
      }  // else a command (NOP, AYT, GA, ...): consumed
      return true;
    case State::option:
      state_ = State::data;
      negotiation(verb_, b, reply);
      return true;
    case State::subOption:
      subOption_ = b;
      sub_.clear();
      subDropped_ = false;
      state_ = State::sub;
      return true;
    case State::sub:
      if (b == iac) {
        state_ = State::subIac;
        return true;
      }
      keepSubByte(b);
      return true;
    case State::subIac:
      if (b == iac) {  // IAC IAC inside: a 255 of the subnegotiation
        state_ = State::sub;
        keepSubByte(b);
        return true;
      }
      // Anything but SE here breaks the protocol: what came so far is
      // still read, and the byte is taken as the command it would be after
      // an IAC (a WONT TERMINAL-TYPE, say), so no key is lost to it.
      state_ = State::data;
      if (!subnegotiationEnded()) return false;
      if (b != se) {
        state_ = State::iac;
        return takeByte(b, out, reply);
      }
      return true;
  }
  return true;
}

// A subnegotiation past its bound is dropped whole: what it kept is let go,
// and the rest of it, up to its end, is skipped.
void TelnetCodec::keepSubByte(std::uint8_t b) {
  if (subDropped_) return;
  if (sub_.size() < maxSubnegotiation) {
    sub_.push_back(static_cast<char>(b));
    return;
  }
  subDropped_ = true;
  sub_.clear();
}

void TelnetCodec::dataByte(char c, std::string& out) {
  if (afterCr_ && (c == '\0' || c == '\n')) {
    afterCr_ = false;
    return;
  }
  afterCr_ = c == '\r';
  out.push_back(c);
}

// A malformed TERMINAL-TYPE answer is ignored; only an unasked start of
// compression is an error the parser cannot go on from.
bool TelnetCodec::subnegotiationEnded() {
  if (subDropped_) return true;
  switch (subOption_) {
    case optTerminalType:  // TERMINAL-TYPE IS name (SEND, a question, the door ignores)
      if (!sub_.empty() && static_cast<std::uint8_t>(sub_[0]) == ttypeIs)
        takeTerminalType(std::string_view(sub_.c_str() + 1));  // up to a NUL, which ends a name
      return true;
    case optWindowSize:  // every report counts: the caller may resize his window at any time
      if (askTerminalType_ && sub_.size() == windowSizeLength) {
        const auto at = [this](std::size_t i) { return static_cast<std::uint8_t>(sub_[i]); };
        caller_.columns = at(0) << 8 | at(1);
        caller_.rows = at(2) << 8 | at(3);
      }
      return true;
    case optCompress2:
      // The door never offers compression (MCCP): a start marker, which
      // would have a few bytes become megabytes, is not followed, and what
      // comes after it is read as it comes.
      return false;
    default:  // other subnegotiations: consumed
      return true;
  }
}

// The caller's WILL or WONT (his side), or DO or DONT (the door's).
void TelnetCodec::negotiation(std::uint8_t verb, std::uint8_t option, std::string& reply) {
  const Accepted* a = accepted(option, askTerminalType_);
  const bool hisSide = verb == will || verb == wont;
  const bool yes = verb == will || verb == doo;
  Q& q = hisSide ? him_[option] : us_[option];
  const bool agree = a != nullptr && (hisSide ? a->him : a->us);
  const std::uint8_t accept = hisSide ? doo : will;
  const std::uint8_t refuse = hisSide ? dont : wont;
  if (option == optTerminalType && verb == wont) takeTerminalType("");  // refused: answered with no type
  const Q before = q;
  if (yes) {
    switch (q) {
      case Q::no:
        if (agree) q = Q::yes;
        sendNegotiation(reply, agree ? accept : refuse, option);
        break;
      case Q::wantNo: q = Q::no; break;
      case Q::wantYes: q = Q::yes; break;
      case Q::yes: break;
    }
  } else {
    switch (q) {
      case Q::yes:
        q = Q::no;
        sendNegotiation(reply, refuse, option);
        break;
      case Q::wantNo:
      case Q::wantYes: q = Q::no; break;
      case Q::no: break;
    }
  }
  // The caller agrees to name his terminal: ask for it.
  if (hisSide && option == optTerminalType && askTerminalType_ && before != Q::yes && q == Q::yes)
    reply += std::string{static_cast<char>(iac), static_cast<char>(sb), static_cast<char>(optTerminalType),
                         static_cast<char>(ttypeSend), static_cast<char>(iac), static_cast<char>(se)};
}

// The first answer counts; a caller naming more types later changes nothing.
void TelnetCodec::takeTerminalType(std::string_view name) {
  if (!askTerminalType_ || caller_.terminalQuery == LinkCaller::TerminalQuery::answered) return;
  caller_.terminal = std::string(name.substr(0, maxTerminalLength));
  caller_.terminalQuery = LinkCaller::TerminalQuery::answered;
}

}  // namespace bh
