// A caller's connection for tests: bytes to deliver are queued, every byte
// the door hands over is kept in `sent` (also after the carrier is gone, so a
// test sees what the door tried to send), and the carrier is settable.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/connection.h"

namespace bh {

class FakeConnection : public Connection {
 public:
  void deliver(std::string_view bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }

  bool connected() override { return carrier; }
  bool byteWaiting() override { return !incoming.empty(); }
  int readByte() override {
    if (incoming.empty()) return -1;
    const auto byte = static_cast<unsigned char>(incoming.front());
    incoming.pop_front();
    return byte;
  }
  void writeByte(std::uint8_t byte) override { sent.push_back(static_cast<char>(byte)); }
  void flush() override {
    ++flushes;
    flushedBytes = sent.size();
  }
  int inputDescriptor() const override { return -1; }
  void setSpeed(std::int32_t bitsPerSecond) override { speed = bitsPerSecond; }

  std::deque<char> incoming;
  std::string sent;
  bool carrier = true;
  int flushes = 0;
  std::size_t flushedBytes = 0;  // length of `sent` at the last flush
  std::int32_t speed = 0;        // the last line speed set
};

}  // namespace bh
