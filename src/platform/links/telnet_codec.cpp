#include "platform/links/telnet_codec.h"

#include <cstddef>  // libtelnet.h uses size_t without including it
#include <libtelnet.h>

namespace bh {

namespace {

const telnet_telopt_t acceptedOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

// The same, and the caller may name his terminal type and window size.
const telnet_telopt_t acceptedWithTerminalType[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
};

// NAWS (RFC 1073): width and height, two bytes each, high byte first.
constexpr std::size_t windowSizeLength = 4;

telnet_t* newTelnet(void* self, void (*handler)(telnet_t*, telnet_event_t*, void*), bool askTerminalType) {
  return telnet_init(askTerminalType ? acceptedWithTerminalType : acceptedOptions, handler, 0, self);
}

}  // namespace

TelnetCodec::TelnetCodec(bool askTerminalType)
    : telnet_(newTelnet(this, &TelnetCodec::onEvent, askTerminalType)), askTerminalType_(askTerminalType) {
  if (askTerminalType_) caller_.terminalQuery = LinkCaller::TerminalQuery::asked;
}

TelnetCodec::~TelnetCodec() {
  if (telnet_ != nullptr) telnet_free(telnet_);
}

void TelnetCodec::onEvent(telnet_t* telnet, telnet_event_t* event, void* self) {
  auto* codec = static_cast<TelnetCodec*>(self);
  if (codec->ignoringEvents_) return;
  switch (event->type) {
    case TELNET_EV_DATA:
      codec->takeData(std::string_view(event->data.buffer, event->data.size));
      break;
    case TELNET_EV_SEND:
      if (codec->send_ != nullptr) codec->send_->append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_ERROR:
      codec->broken_ = true;
      break;
    case TELNET_EV_COMPRESS:
      // The door never offers compression (MCCP). libtelnet would inflate
      // what follows a caller's unasked start marker, a few bytes becoming
      // megabytes; the marker is taken as the protocol error it is instead.
      if (event->compress.state == 1) codec->broken_ = true;
      break;
    case TELNET_EV_WILL:  // the caller agrees to name his terminal: ask for it
      if (event->neg.telopt == TELNET_TELOPT_TTYPE && codec->askTerminalType_) telnet_ttype_send(telnet);
      break;
    case TELNET_EV_SUBNEGOTIATION:
      if (event->sub.telopt == TELNET_TELOPT_NAWS && codec->askTerminalType_ && event->sub.size == windowSizeLength)
        codec->takeWindowSize(event->sub.buffer);
      break;
    case TELNET_EV_TTYPE:
      if (event->ttype.cmd == TELNET_TTYPE_IS && event->ttype.name != nullptr) codec->takeTerminalType(event->ttype.name);
      break;
    default:  // negotiations, subnegotiations and commands: consumed
      break;
  }
}

void TelnetCodec::takeData(std::string_view data) {
  if (data_ == nullptr) return;
  for (const char c : data) {
    if (afterCr_ && (c == '\0' || c == '\n')) {
      afterCr_ = false;
      continue;
    }
    afterCr_ = c == '\r';
    data_->push_back(c);
  }
}

// The first answer counts; a caller naming more types later changes nothing.
void TelnetCodec::takeTerminalType(std::string_view name) {
  if (!askTerminalType_ || caller_.terminalQuery == LinkCaller::TerminalQuery::answered) return;
  caller_.terminal = std::string(name.substr(0, maxTerminalLength));
  caller_.terminalQuery = LinkCaller::TerminalQuery::answered;
}

// Every report counts: the caller may resize his window at any time.
void TelnetCodec::takeWindowSize(const char* size) {
  const auto at = [size](int i) { return static_cast<unsigned char>(size[i]); };
  caller_.columns = at(0) << 8 | at(1);
  caller_.rows = at(2) << 8 | at(3);
}

// libtelnet reports no event when the caller refuses what the door asked
// for, so a WONT TERMINAL-TYPE is watched for here, split anywhere. (Inside
// a subnegotiation IAC is only ever followed by IAC or SE.)
void TelnetCodec::watchForRefusal(std::string_view in) {
  for (const char ch : in) {
    const auto c = static_cast<unsigned char>(ch);
    switch (refusal_) {
      case Refusal::data:
        if (c == TELNET_IAC) refusal_ = Refusal::iac;
        break;
      case Refusal::iac:
        refusal_ = c == TELNET_WONT ? Refusal::wont : Refusal::data;
        break;
      case Refusal::wont:
        if (c == TELNET_TELOPT_TTYPE) takeTerminalType("");
        refusal_ = c == TELNET_IAC ? Refusal::iac : Refusal::data;
        break;
    }
  }
}

void TelnetCodec::restartAfterError() {
  telnet_free(telnet_);
  telnet_ = newTelnet(this, &TelnetCodec::onEvent, askTerminalType_);
  broken_ = false;
  sub_ = Sub::data;
}

// Follows the caller's bytes through IAC, the verbs and SB ... IAC SE; true
// for a byte of a subnegotiation being dropped, which libtelnet never sees.
// When one grows past the bound, libtelnet's copy is closed with an IAC SE
// of the door's own whose events are ignored, and the caller's bytes are
// skipped up to his IAC SE (IAC IAC inside it is still inside it).
bool TelnetCodec::dropsSubnegotiationByte(unsigned char c) {
  switch (sub_) {
    case Sub::data:
      if (c == TELNET_IAC) sub_ = Sub::iac;
      return false;
    case Sub::iac:
      sub_ = c == TELNET_SB                      ? Sub::inside
             : c >= TELNET_WILL && c <= TELNET_DONT ? Sub::verb
                                                    : Sub::data;
      subLength_ = 0;
      return false;
    case Sub::verb:
      sub_ = Sub::data;
      return false;
    case Sub::inside:
    case Sub::insideIac:
      if (sub_ == Sub::insideIac && c != TELNET_IAC) {
        sub_ = Sub::data;  // IAC SE closes it; anything else is libtelnet's protocol error
        return false;
      }
      if (sub_ == Sub::inside && c == TELNET_IAC) {
        sub_ = Sub::insideIac;
        return false;
      }
      if (++subLength_ <= maxSubnegotiation) {
        sub_ = Sub::inside;
        return false;
      }
      {
        const char close[] = {static_cast<char>(TELNET_IAC), static_cast<char>(TELNET_SE)};
        ignoringEvents_ = true;
        if (sub_ == Sub::insideIac) telnet_recv(telnet_, close, 1);  // its IAC IAC made whole first
        telnet_recv(telnet_, close, sizeof close);
        ignoringEvents_ = false;
        broken_ = false;
      }
      sub_ = Sub::dropping;
      return true;
    case Sub::dropping:
      if (c == TELNET_IAC) sub_ = Sub::droppingIac;
      return true;
    case Sub::droppingIac:
      sub_ = c == TELNET_SE ? Sub::data : Sub::dropping;
      return true;
  }
  return false;
}

void TelnetCodec::encode(std::string_view in, std::string& out) {
  if (telnet_ == nullptr || in.empty()) return;
  send_ = &out;
  telnet_send(telnet_, in.data(), in.size());
  send_ = nullptr;
}

void TelnetCodec::opening(std::string& wire) {
  if (telnet_ == nullptr) return;
  send_ = &wire;
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
  if (askTerminalType_) {
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_TTYPE);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_NAWS);
  }
  send_ = nullptr;
}

void TelnetCodec::decode(std::string_view in, std::string& out, std::string& reply) {
  if (telnet_ == nullptr || in.empty()) return;
  if (caller_.terminalQuery == LinkCaller::TerminalQuery::asked) watchForRefusal(in);
  data_ = &out;
  send_ = &reply;
  // A byte at a time, so a protocol error (a broken subnegotiation) starts
  // the parser afresh at the very next byte: after it libtelnet would take
  // nothing more of the read, and what the door got would depend on how
  // the caller's bytes happened to be cut into reads.
  for (const char c : in) {
    if (dropsSubnegotiationByte(static_cast<unsigned char>(c))) continue;
    telnet_recv(telnet_, &c, 1);
    if (broken_) restartAfterError();
  }
  data_ = nullptr;
  send_ = nullptr;
}

}  // namespace bh
