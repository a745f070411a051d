#include "platform/links/rlogin_codec.h"

#include <charconv>

namespace bh {

namespace {

constexpr char windowMagic[] = {'\xFF', '\xFF', 's', 's'};
constexpr std::size_t magicLength = sizeof windowMagic;
constexpr std::size_t windowMessageLength = magicLength + 8;
constexpr char windowRequest = '\x80';  // TIOCPKT_WINDOW: send the window size

int word(const std::string& s, std::size_t at) {
  return (static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]);
}

}  // namespace

void RloginCodec::encode(std::string_view in, std::string& out) {
  if (caller_.handshake == LinkCaller::Handshake::done)
    out.append(in);
  else if (caller_.handshake == LinkCaller::Handshake::pending)
    held_.append(in);
}

void RloginCodec::decode(std::string_view in, std::string& out, std::string& reply) {
  for (const char c : in) {
    switch (caller_.handshake) {
      case LinkCaller::Handshake::pending:
        takeHandshakeByte(c, reply);
        break;
      case LinkCaller::Handshake::done:
        takeDataByte(c, out);
        break;
      default:
        return;  // a failed handshake: nothing more is taken from this caller
    }
  }
}

void RloginCodec::takeHandshakeByte(char c, std::string& reply) {
  if (field_ < 0) {
    if (c != '\0') {
      caller_.handshake = LinkCaller::Handshake::failed;
      return;
    }
    field_ = 0;
    return;
  }
  if (c != '\0') {
    const std::size_t bound = field_ == 2 ? maxTerminalLength : maxUserLength;
    if (current_.size() >= bound) {
      caller_.handshake = LinkCaller::Handshake::failed;
      return;
    }
    current_.push_back(c);
    return;
  }
  finishField();
  if (++field_ < 3) return;
  caller_.handshake = LinkCaller::Handshake::done;
  urgent_.assign(1, windowRequest);
  reply.push_back('\0');
  reply += held_;
  held_.clear();
}

void RloginCodec::finishField() {
  if (field_ == 0) caller_.clientUser = current_;
  if (field_ == 1) caller_.serverUser = current_;
  if (field_ == 2) {
    const auto slash = current_.find('/');
    caller_.terminal = current_.substr(0, slash);
    if (slash != std::string::npos) {
      const char* first = current_.data() + slash + 1;
      const char* last = current_.data() + current_.size();
      int speed = 0;
      auto [end, ec] = std::from_chars(first, last, speed);
      if (ec == std::errc() && end == last && speed > 0) caller_.speed = speed;
    }
  }
  current_.clear();
}

// A window-size message is taken out wherever it starts; bytes that only
// began like one are the caller's and go on to the door in their order.
void RloginCodec::takeDataByte(char c, std::string& out) {
  control_.push_back(c);
  if (control_.size() <= magicLength) {
    if (control_.back() == windowMagic[control_.size() - 1]) return;
    // Not a message after all: the first byte is data, the rest may start one.
    std::string again = control_.substr(1);
    out.push_back(control_.front());
    control_.clear();
    for (const char a : again) takeDataByte(a, out);
    return;
  }
  if (control_.size() < windowMessageLength) return;
  caller_.rows = word(control_, magicLength);
  caller_.columns = word(control_, magicLength + 2);
  control_.clear();
}

}  // namespace bh
