// A resident FOSSIL driver of our own: interrupt 14h answered for one port
// (DX) on the caller's connection. Bytes go to the connection as they are
// sent; received bytes collect in the driver's buffer as time passes on the
// machine, from the first call for the port until it is de-initialised.
// Functions: 00h set speed, 01h send, 02h receive, 03h status, 04h
// initialise (AX = 1954h), 05h de-initialise, 08h wait for output, 09h purge
// output, 0Ah purge input, 1Bh driver information. Others change nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/driver_receive_buffer.h"
#include "platform/emulated_pc.h"

namespace bh {

class Connection;

class FossilServices : public LineDevice {
 public:
  static constexpr std::uint8_t kVector = 0x14;
  static constexpr std::uint16_t kInitialised = 0x1954;
  static constexpr std::uint16_t kResidentSegment = 0xD000;  // where its text lives
  static constexpr std::size_t kMaxIdentification = 79;
  static constexpr std::string_view kOwnIdentification = "Brambleholt line FOSSIL, revision 5";
  static constexpr std::uint16_t kInputBufferSize = 2048;
  static constexpr std::uint16_t kInfoSize = 19;
  // BX = CX = this with function 00h selects the high speeds for codes 60h and 80h.
  static constexpr std::uint16_t kHighSpeedKey = 0x69DC;

  FossilServices(EmulatedPc& pc, Connection& line, std::string_view identification = kOwnIdentification);

  // Takes interrupt 14h.
  void install();
  // The driver's port number (DX) the connection is on.
  void setPort(std::uint16_t port) { port_ = port; }
  void handle(Registers& regs);
  bool tick() override { return received_.tick(); }
  bool news() override { return received_.news(); }

 private:
  std::uint16_t lineStatus();
  void setSpeed(Registers& regs);
  void driverInfo(Registers& regs);

  EmulatedPc& pc_;
  Connection& line_;
  DriverReceiveBuffer received_;
  std::uint16_t port_ = 0;
  std::uint8_t speedCode_ = 0xE0;  // 9600
  std::uint16_t identificationLength_ = 0;
};

}  // namespace bh
