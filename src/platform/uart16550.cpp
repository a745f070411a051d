#include "platform/uart16550.h"

#include "platform/connection.h"

namespace bh {

namespace {

// IER
constexpr std::uint8_t kReceivedData = 0x01;
constexpr std::uint8_t kTransmitEmpty = 0x02;
constexpr std::uint8_t kModemStatusInt = 0x08;
// IIR, in priority order (line status, 06h, never arises here)
constexpr std::uint8_t kIdNone = 0x01;
constexpr std::uint8_t kIdReceived = 0x04;
constexpr std::uint8_t kIdTransmit = 0x02;
constexpr std::uint8_t kIdModemStatus = 0x00;
// LCR, MCR, LSR, MSR
constexpr std::uint8_t kDivisorAccess = 0x80;
constexpr std::uint8_t kDtr = 0x01;
constexpr std::uint8_t kOut2 = 0x08;
constexpr std::uint8_t kModemControlBits = 0x1F;
constexpr std::uint8_t kDataReady = 0x01;
constexpr std::uint8_t kTransmitterIdle = 0x60;  // THRE and TEMT: sending is instant
constexpr std::uint8_t kDeltaBits = 0x0F;
constexpr std::uint8_t kDeltaCts = 0x01;
constexpr std::uint8_t kDeltaDsr = 0x02;
constexpr std::uint8_t kDeltaDcd = 0x08;
constexpr std::uint8_t kCts = 0x10;
constexpr std::uint8_t kDsr = 0x20;
constexpr std::uint8_t kDcd = 0x80;

}  // namespace

Uart16550::Uart16550(Connection& line) : line_(line) {}

void Uart16550::refreshModemLines() {
  const std::uint8_t state = line_.connected() ? (kDcd | kDsr | kCts) : 0;
  const std::uint8_t changed = (msr_ ^ state) & (kDcd | kDsr | kCts);
  std::uint8_t deltas = msr_ & kDeltaBits;
  if (changed & kCts) deltas |= kDeltaCts;
  if (changed & kDsr) deltas |= kDeltaDsr;
  if (changed & kDcd) deltas |= kDeltaDcd;
  msr_ = static_cast<std::uint8_t>(state | deltas);
}

std::uint8_t Uart16550::interruptId() const {
  // No line errors arise: the connection delivers whole bytes and the
  // receive buffer only takes one when it is empty, so nothing overruns.
  if ((ier_ & kReceivedData) && dataReady_) return kIdReceived;
  if ((ier_ & kTransmitEmpty) && transmitInterrupt_) return kIdTransmit;
  if ((ier_ & kModemStatusInt) && (msr_ & kDeltaBits)) return kIdModemStatus;
  return kIdNone;
}

bool Uart16550::interruptLine() const { return (mcr_ & kOut2) && interruptId() != kIdNone; }

std::uint8_t Uart16550::readRegister(std::uint16_t offset) {
  const bool latch = (lcr_ & kDivisorAccess) != 0;
  switch (offset) {
    case kData:
      if (latch) return static_cast<std::uint8_t>(divisor_ & 0xFF);
      dataReady_ = false;
      return rbr_;
    case kInterruptEnable:
      return latch ? static_cast<std::uint8_t>(divisor_ >> 8) : ier_;
    case kInterruptId: {
      const std::uint8_t id = interruptId();
      if (id == kIdTransmit) transmitInterrupt_ = false;
      return id;
    }
    case kLineControl:
      return lcr_;
    case kModemControl:
      return mcr_;
    case kLineStatus:
      return static_cast<std::uint8_t>(kTransmitterIdle | (dataReady_ ? kDataReady : 0));
    case kModemStatus: {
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
  const bool latch = (lcr_ & kDivisorAccess) != 0;
  switch (offset) {
    case kData:
      if (latch) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
      } else {
        line_.writeByte(value);
        transmitInterrupt_ = true;  // the byte left at once; THR is empty again
      }
      break;
    case kInterruptEnable:
      if (latch) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | (value << 8));
      } else {
        ier_ = value & 0x0F;
        // Enabling the transmit interrupt while THR is empty raises it.
        transmitInterrupt_ = (ier_ & kTransmitEmpty) != 0;
      }
      break;
    case kInterruptId:
      break;  // FIFO control: the FIFO stays off
    case kLineControl:
      if (latch && !(value & kDivisorAccess) && divisor_ != 0) line_.setSpeed(kClockRate / divisor_);
      lcr_ = value;
      break;
    case kModemControl:
      mcr_ = value & kModemControlBits;
      break;
    case kLineStatus:
    case kModemStatus:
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
