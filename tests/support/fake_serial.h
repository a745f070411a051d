// A serial layer double: records every call in order and every byte sent,
// answers carrier and input from settable state.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "door/io/serial_layer.h"

namespace bh {

class FakeSerial : public SerialLayer {
 public:
  // What the caller has sent.
  std::string sent;
  // Every call by name, with its argument where it has one ("commOpen 2").
  // commSend, commCarrier, commCharsWaiting and commReceive are left out
  // unless logByteCalls is set, so start-up order tests stay readable.
  std::vector<std::string> calls;
  bool logByteCalls = false;

  bool carrier = true;
  // Bytes the caller will type.
  std::deque<std::uint8_t> input;
  // After this many more commSend calls the carrier drops (negative: never).
  int dropCarrierAfterSends = -1;

  bool ready = true;
  std::string fossilId = "Fake FOSSIL";
  std::string digiBoardVersion = "Fake DigiBoard";
  std::int32_t speed = 0;
  int drains = 0;
  int carrierChecks = 0;

  void type(const std::string& keys) {
    for (char c : keys) input.push_back(static_cast<std::uint8_t>(c));
  }
  // The call log without the per-byte calls, joined with spaces.
  std::string callLog() const {
    std::string log;
    for (const auto& c : calls) {
      if (!log.empty()) log += ' ';
      log += c;
    }
    return log;
  }

  void commLoadDefaultPorts(DoorInfo&) override { calls.push_back("commLoadDefaultPorts"); }
  void commSetPortTable(const DoorInfo&) override { calls.push_back("commSetPortTable"); }
  std::string commSelectFossil(bool extendedFossil) override {
    calls.push_back(extendedFossil ? "commSelectFossil extended" : "commSelectFossil");
    return fossilId;
  }
  std::string commSelectDigiBoard() override {
    calls.push_back("commSelectDigiBoard");
    return digiBoardVersion;
  }
  void commSelectInternal() override { calls.push_back("commSelectInternal"); }
  void commOpen(std::uint8_t port) override { calls.push_back("commOpen " + std::to_string(port)); }
  bool portReady() const override { return ready; }
  void commSetSpeed(std::int32_t s) override {
    speed = s;
    calls.push_back("commSetSpeed " + std::to_string(s));
  }
  void commSend(std::uint8_t byte) override {
    if (logByteCalls) calls.push_back("commSend " + std::to_string(byte));
    sent.push_back(static_cast<char>(byte));
    if (dropCarrierAfterSends > 0 && --dropCarrierAfterSends == 0) carrier = false;
  }
  std::uint8_t commReceive() override {
    if (logByteCalls) calls.push_back("commReceive");
    if (input.empty()) return 0;
    std::uint8_t b = input.front();
    input.pop_front();
    return b;
  }
  bool commCarrier() override {
    if (logByteCalls) calls.push_back("commCarrier");
    ++carrierChecks;
    return carrier;
  }
  bool commCharsWaiting() override {
    if (logByteCalls) calls.push_back("commCharsWaiting");
    return !input.empty();
  }
  void commDrain() override {
    ++drains;
    calls.push_back("commDrain");
  }
  void commClose(std::uint8_t port) override { calls.push_back("commClose " + std::to_string(port)); }
};

}  // namespace bh
