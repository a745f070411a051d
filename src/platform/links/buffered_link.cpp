#include "platform/links/buffered_link.h"

#include <algorithm>

#include "platform/links/utf8_codec.h"

namespace bh {

namespace {

// Reads per call when every byte read was a stage's own and nothing reached the door.
constexpr int readsPerPoll = 4;

}  // namespace

BufferedLink::BufferedLink(std::unique_ptr<LinkTransport> transport,
                           std::vector<std::unique_ptr<LinkCodec>> codecs, int stallLimitMs)
    : transport_(std::move(transport)), codecs_(std::move(codecs)), stallLimitMs_(stallLimitMs) {
  pending_.reserve(linkOutputCapacity);
  for (auto& codec : codecs_) codec->opening(wire_);
  if (!wire_.empty()) sendWire();
}

// The transport goes after this, with the handles it closes.
BufferedLink::~BufferedLink() {
  flush();
  if (!lost_) {
    for (auto& codec : codecs_) codec->closing(wire_);
    if (!wire_.empty()) sendWire();
  }
}

void BufferedLink::useUtf8(bool on) {
  if (on == (utf8_ != nullptr)) return;
  flush();
  if (on) {
    auto stage = std::make_unique<Utf8Codec>();
    utf8_ = stage.get();
    codecs_.insert(codecs_.begin(), std::move(stage));  // nearest the door
  } else {
    std::erase_if(codecs_, [&](const std::unique_ptr<LinkCodec>& c) { return c.get() == utf8_; });
    utf8_ = nullptr;
  }
}

bool BufferedLink::connected() {
  if (lost_) return false;
  testCarrier();
  return !lost_;
}

void BufferedLink::readSome() {
  for (int tries = 0; tries < readsPerPoll && !unread() && !lost_; ++tries) {
    std::string data;
    const LinkRead got = transport_->read(data);
    if (got == LinkRead::closed) lost_ = true;
    if (got != LinkRead::bytes) break;
    spoke_ = true;
    bool broken = false;
    for (auto it = codecs_.rbegin(); it != codecs_.rend(); ++it) {
      std::string decoded;
      (*it)->decode(data, decoded, wire_);
      data = std::move(decoded);
      broken = broken || (*it)->broken();
    }
    received_.erase(0, receivedPos_);
    receivedPos_ = 0;
    received_ += data;
    // A stage's answer goes out before the next read, which may find the end
    // of the caller's side; and its last word to a caller who broke its
    // protocol (an HTTP status, a close frame) before the carrier drops.
    if (!wire_.empty()) sendWire();
    if (broken) lost_ = true;
  }
  // Answers to the caller's negotiations go out at once, urgent data after them.
  if (!wire_.empty()) sendWire();
  std::string urgent;
  for (auto& codec : codecs_) codec->takeUrgent(urgent);
  if (!urgent.empty() && !lost_) transport_->writeUrgent(urgent);
}

LinkCaller BufferedLink::linkCaller() {
  for (const auto& codec : codecs_) {
    if (const LinkCaller* caller = codec->caller()) {
      const bool waiting = caller->handshake == LinkCaller::Handshake::pending ||
                           caller->handshake == LinkCaller::Handshake::answered ||
                           caller->terminalQuery == LinkCaller::TerminalQuery::asked || !spoke_;
      if (waiting && !lost_) byteWaiting();
      LinkCaller seen = *caller;
      seen.spoke = spoke_;
      return seen;
    }
  }
  return {};
}

bool BufferedLink::byteWaiting() {
  if (unread()) return true;
  if (lost_) return false;
  readSome();
  return unread();
}

int BufferedLink::readByte() {
  if (!byteWaiting()) return -1;
  return static_cast<std::uint8_t>(received_[receivedPos_++]);
}

void BufferedLink::writeByte(std::uint8_t byte) {
  if (lost_) return;
  pending_.push_back(static_cast<char>(byte));
  if (pending_.size() >= linkOutputCapacity) flush();
}

void BufferedLink::flush() {
  if (pending_.empty() && wire_.empty()) return;
  if (lost_) {
    pending_.clear();
    wire_.clear();
    return;
  }
  std::string data = std::move(pending_);
  pending_.clear();
  for (auto& codec : codecs_) {
    std::string encoded;
    codec->encode(data, encoded);
    data = std::move(encoded);
  }
  wire_ += data;
  sendWire();
}

void BufferedLink::sendWire() {
  if (!lost_ && !transport_->write(wire_, stallLimitMs_)) lost_ = true;
  wire_.clear();
}

}  // namespace bh
