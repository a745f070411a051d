// A DigiBoard board driver of our own: interrupt 14h with the board's
// function numbers, answered for one port (DX) on the caller's connection.
// The transmitter is ready while the connection is up; bytes go out at once.
// Received bytes collect in the board's buffer as time passes on the
// machine, once the port has been checked (0Ch).
// Functions: 01h send, 02h receive, 03h status, 05h and F4h port control
// (accepted, nothing to do), 06h driver name (AL = FFh), version (01h) and
// board type (02h), 09h line set-up (accepted), 0Ch port check, 11h wait for
// output. A port that is not ours answers AH = FFh.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/driver_receive_buffer.h"
#include "platform/emulated_pc.h"

namespace bh {

class Connection;

class DigiBoardServices : public LineDevice {
 public:
  static constexpr std::uint8_t kVector = 0x14;
  static constexpr std::uint16_t kResidentSegment = 0xD100;  // where its name lives
  static constexpr std::string_view kDriverName = "BHDigi";
  static constexpr std::uint16_t kDriverVersion = 2;
  static constexpr std::uint16_t kRelease = 1;
  static constexpr std::uint8_t kBoardType = 4;  // PC/Xi
  static constexpr std::size_t kInputBufferSize = 2048;

  DigiBoardServices(EmulatedPc& pc, Connection& line);

  // Takes interrupt 14h.
  void install();
  void setPort(std::uint16_t port) { port_ = port; }
  void handle(Registers& regs);
  bool tick() override { return received_.tick(); }
  bool news() override { return received_.news(); }

 private:
  std::uint16_t status();
  void driverQuery(Registers& regs);

  EmulatedPc& pc_;
  Connection& line_;
  DriverReceiveBuffer received_;
  std::uint16_t port_ = 0;
};

}  // namespace bh
