#include "platform/uart16550.h"

#include "platform/connection.h"
#include "platform/uart_registers.h"

namespace bh {

namespace {

// IER
constexpr std::uint8_t kReceivedData = 0x01;
constexpr std::uint8_t kTransmitEmpty = 0x02;
constexpr std::uint8_t kModemStatusInt = 0x08;
// MCR, LSR, MSR
constexpr std::uint8_t kDtr = 0x01;
constexpr std::uint8_t kOut2 = 0x08;
constexpr std::uint8_t kModemControlBits = 0x1F;
constexpr std::uint8_t kTransmitterIdle = uart::kHoldingEmpty | uart::kTransmitterEmpty;  // sending is instant
constexpr std::uint8_t kDeltaBits = 0x0F;
constexpr std::uint8_t kDeltaCts = 0x01;
constexpr std::uint8_t kDeltaDsr = 0x02;
constexpr std::uint8_t kDeltaDcd = 0x08;

}  // namespace

Uart16550::Uart16550(Connection& line) : line_(line) {}

void Uart16550::refreshModemLines() {
  const std::uint8_t state = line_.connected() ? (uart::kDcd | uart::kDsr | uart::kCts) : 0;
  const std::uint8_t changed = (msr_ ^ state) & (uart::kDcd | uart::kDsr | uart::kCts);
  std::uint8_t deltas = msr_ & kDeltaBits;
  if (changed & uart::kCts) deltas |= kDeltaCts;
  if (changed & uart::kDsr) deltas |= kDeltaDsr;
  if (changed & uart::kDcd) deltas |= kDeltaDcd;
  msr_ = static_cast<std::uint8_t>(state | deltas);
}

std::uint8_t Uart16550::interruptId() const {
  // No line errors arise: the connection delivers whole bytes and the
  // receive buffer only takes one when it is empty, so nothing overruns.
  if ((ier_ & kReceivedData) && dataReady_) return uart::kIdReceived;
  if ((ier_ & kTransmitEmpty) && transmitInterrupt_) return uart::kIdTransmit;
  if ((ier_ & kModemStatusInt) && (msr_ & kDeltaBits)) return uart::kIdModemStatus;
  return uart::kIdNone;
}

bool Uart16550::interruptLine() const { return (mcr_ & kOut2) && interruptId() != uart::kIdNone; }

std::uint8_t Uart16550::readRegister(std::uint16_t offset) {
  const bool latch = (lcr_ & uart::kDivisorAccess) != 0;
  switch (offset) {
    case uart::kData:
      if (latch) return static_cast<std::uint8_t>(divisor_ & 0xFF);
      dataReady_ = false;
      return rbr_;
    case uart::kInterruptEnable:
      return latch ? static_cast<std::uint8_t>(divisor_ >> 8) : ier_;
    case uart::kInterruptId: {
      const std::uint8_t id = interruptId();
      if (id == uart::kIdTransmit) transmitInterrupt_ = false;
      return id;
    }
    case uart::kLineControl:
      return lcr_;
    case uart::kModemControl:
      return mcr_;
    case uart::kLineStatus:
      return static_cast<std::uint8_t>(kTransmitterIdle | (dataReady_ ? uart::kDataReady : 0));
    case uart::kModemStatus: {
      refreshModemLines();
      const std::uint8_t value = msr_;
      msr_ &= static_cast<std::uint8_t>(~kDeltaBits);
      return value;
    }
    default:
      return scratch_;
  }
}

void Uart16550::writeRegister(std::uint16_t offset, std::uint8_t value) {
  const bool latch = (lcr_ & uart::kDivisorAccess) != 0;
  switch (offset) {
    case uart::kData:
      if (latch) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
      } else {
        line_.writeByte(value);
        transmitInterrupt_ = true;  // the byte left at once; THR is empty again
      }
      break;
    case uart::kInterruptEnable:
      if (latch) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | (value << 8));
      } else {
        ier_ = value & 0x0F;
        // Enabling the transmit interrupt while THR is empty raises it.
        transmitInterrupt_ = (ier_ & kTransmitEmpty) != 0;
      }
      break;
    case uart::kInterruptId:
      break;  // FIFO control: the FIFO stays off
    case uart::kLineControl:
      if (latch && !(value & uart::kDivisorAccess) && divisor_ != 0) line_.setSpeed(kClockRate / divisor_);
      lcr_ = value;
      break;
    case uart::kModemControl:
      mcr_ = value & kModemControlBits;
      break;
    case uart::kLineStatus:
    case uart::kModemStatus:
      break;
    default:
      scratch_ = value;
      break;
  }
}

bool Uart16550::tick() {
  // The modem is idle until the terminal is ready (DTR): the connection is
  // not looked at before a driver opens the port.
  if (!(mcr_ & kDtr)) return false;
  refreshModemLines();
  if (dataReady_ || !line_.byteWaiting()) return false;
  const int byte = line_.readByte();
  if (byte < 0) return false;
  rbr_ = static_cast<std::uint8_t>(byte);
  dataReady_ = true;
  return true;
}

bool Uart16550::news() { return (mcr_ & kDtr) && line_.news(); }

void Uart16550::flushLine() { line_.flush(); }

}  // namespace bh
