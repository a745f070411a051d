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

telnet_t* newTelnet(void* self, void (*handler)(telnet_t*, telnet_event_t*, void*)) {
  return telnet_init(acceptedOptions, handler, 0, self);
}

}  // namespace

TelnetCodec::TelnetCodec() : telnet_(newTelnet(this, &TelnetCodec::onEvent)) {}

TelnetCodec::~TelnetCodec() {
  if (telnet_ != nullptr) telnet_free(telnet_);
}

void TelnetCodec::onEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto* codec = static_cast<TelnetCodec*>(self);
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

void TelnetCodec::restartAfterError() {
  telnet_free(telnet_);
  telnet_ = newTelnet(this, &TelnetCodec::onEvent);
  broken_ = false;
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
  send_ = nullptr;
}

void TelnetCodec::decode(std::string_view in, std::string& out, std::string& reply) {
  if (telnet_ == nullptr || in.empty()) return;
  data_ = &out;
  send_ = &reply;
  // A byte at a time, so a protocol error (a broken subnegotiation) starts
  // the parser afresh at the very next byte: after it libtelnet would take
  // nothing more of the read, and what the door got would depend on how
  // the caller's bytes happened to be cut into reads.
  for (const char c : in) {
    telnet_recv(telnet_, &c, 1);
    if (broken_) restartAfterError();
  }
  data_ = nullptr;
  send_ = nullptr;
}

}  // namespace bh
