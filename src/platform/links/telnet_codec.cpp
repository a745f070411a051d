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

struct TelnetCodec::Engine {
  Engine() : telnet_(newTelnet(this, &Engine::onEvent)) {}
  ~Engine() {
    if (telnet_ != nullptr) telnet_free(telnet_);
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void takeData(std::string_view data);
  void restartAfterError();

  telnet_t* telnet_ = nullptr;
  std::string* data_ = nullptr;  // where received data goes during decode
  std::string* send_ = nullptr;  // where bytes for the wire go
  bool afterCr_ = false;         // the last data byte was CR
  bool broken_ = false;          // libtelnet reported an error it cannot go on from
};

TelnetCodec::TelnetCodec() : engine_(std::make_unique<Engine>()) {}

TelnetCodec::~TelnetCodec() = default;

void TelnetCodec::Engine::onEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto* codec = static_cast<Engine*>(self);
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
    default:  // negotiations, subnegotiations and commands: consumed
      break;
  }
}

void TelnetCodec::Engine::takeData(std::string_view data) {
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

void TelnetCodec::Engine::restartAfterError() {
  telnet_free(telnet_);
  telnet_ = newTelnet(this, &Engine::onEvent);
  broken_ = false;
}

void TelnetCodec::encode(std::string_view in, std::string& out) {
  Engine& e = *engine_;
  if (e.telnet_ == nullptr || in.empty()) return;
  e.send_ = &out;
  telnet_send(e.telnet_, in.data(), in.size());
  e.send_ = nullptr;
}

void TelnetCodec::opening(std::string& wire) {
  Engine& e = *engine_;
  if (e.telnet_ == nullptr) return;
  e.send_ = &wire;
  telnet_negotiate(e.telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(e.telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(e.telnet_, TELNET_DO, TELNET_TELOPT_SGA);
  e.send_ = nullptr;
}

void TelnetCodec::decode(std::string_view in, std::string& out, std::string& reply) {
  Engine& e = *engine_;
  if (e.telnet_ == nullptr || in.empty()) return;
  e.data_ = &out;
  e.send_ = &reply;
  telnet_recv(e.telnet_, in.data(), in.size());
  e.data_ = nullptr;
  e.send_ = nullptr;
  if (e.broken_) e.restartAfterError();
}

}  // namespace bh
