// A 16550 UART (FIFO off, as an 8250 behaves) with the caller's connection
// as its line: a byte written to the transmit register goes to the
// connection at once, a byte from the connection enters the receive buffer
// when the buffer is empty and time passes (tick), and the modem status
// shows carrier (DCD), CTS and DSR while the connection is up. OUT2 in the
// modem control register gates the interrupt line, as on a PC's serial card.
// The connection is first looked at when a driver reads the modem status or
// raises DTR, so a connection that opens on first use opens with the port.
#pragma once

#include <cstdint>

#include "platform/emulated_pc.h"

namespace bh {

class Connection;

class Uart16550 : public IoDevice {
 public:
  static constexpr std::uint16_t kRegisterSpan = 8;
  static constexpr std::int32_t kClockRate = 115200;  // divisor 1

  // Its registers' offsets: platform/uart_registers.h.

  explicit Uart16550(Connection& line);

  std::uint8_t readRegister(std::uint16_t offset) override;
  void writeRegister(std::uint16_t offset, std::uint8_t value) override;
  bool interruptLine() const override;
  bool tick() override;
  bool news() override;
  void flushLine() override;

  std::uint16_t divisor() const { return divisor_; }
  std::uint8_t lineControl() const { return lcr_; }
  std::uint8_t modemControl() const { return mcr_; }

 private:
  std::uint8_t interruptId() const;
  void refreshModemLines();

  Connection& line_;
  std::uint8_t rbr_ = 0;
  bool dataReady_ = false;
  bool transmitInterrupt_ = false;  // THR empty, not yet reported or refilled
  std::uint8_t ier_ = 0;
  std::uint8_t lcr_ = 0;
  std::uint8_t mcr_ = 0;
  std::uint8_t msr_ = 0;  // line state in bits 4-7, changes since last read in 0-3
  std::uint8_t scratch_ = 0;
  std::uint16_t divisor_ = 12;  // 9600 bit/s
};

}  // namespace bh
