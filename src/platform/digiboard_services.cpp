/*
 * Answers interrupt 14h for one port by translating register calls into work on the connection.
 * install puts digiBoardEntry on the vector, and each call then reaches handle, which picks the
 * function by AH and leaves its result in the registers. Sending goes straight to the connection,
 * while receiving and status look at received_, which the machine's service() fills through
 * tick().
 */
#include "platform/digiboard_services.h"

#include "platform/connection.h"
#include "platform/port_status.h"

namespace bh {

namespace {

constexpr std::uint8_t kFailed = 0xFF;
constexpr std::uint8_t kModemLinesUp = 0xB0;  // DCD, DSR, CTS

constexpr std::uint8_t kQueryName = 0xFF;
constexpr std::uint8_t kQueryVersion = 0x01;
constexpr std::uint8_t kQueryBoard = 0x02;

void digiBoardEntry(void* owner, Registers& regs) { static_cast<DigiBoardServices*>(owner)->handle(regs); }

}  // namespace

// Places the name in the machine's memory with a closing zero, so that the name query can answer
// with a far pointer, ES:BX = D100:0000. "BHDigi" takes offsets 0 to 5 and the zero offset 6.
DigiBoardServices::DigiBoardServices(EmulatedPc& pc, Connection& line)
    : pc_(pc), line_(line), received_(line, kInputBufferSize) {
  for (std::size_t i = 0; i < kDriverName.size(); ++i) {
    pc_.poke(kResidentSegment, static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(kDriverName[i]));
  }
  pc_.poke(kResidentSegment, static_cast<std::uint16_t>(kDriverName.size()), 0);
}

// The machine keeps plain pointers to this object, so it must outlive later interrupt 14h calls
// and service().
void DigiBoardServices::install() {
  pc_.setVector(kVector, {&digiBoardEntry, this});
  pc_.attachBoard(*this);
}

// AH holds the line bits and AL the modem lines. Data ready depends on the buffer alone, so bytes
// taken in before a hang-up are still announced after it.
std::uint16_t DigiBoardServices::status() {
  const bool up = line_.connected();
  const std::uint8_t ah =
      static_cast<std::uint8_t>((received_.empty() ? 0 : portStatus::kDataReady) |
                                (up ? portStatus::kTransmitReady | portStatus::kTransmitterEmpty : 0));
  const std::uint8_t al = up ? kModemLinesUp : 0;
  return static_cast<std::uint16_t>((ah << 8) | al);
}

void DigiBoardServices::driverQuery(Registers& regs) {
  switch (regs.al()) {
    case kQueryName:
      regs.es = kResidentSegment;
      regs.bx = 0;
      regs.ax = 0;
      break;
    case kQueryVersion:
      regs.bx = kDriverVersion;
      regs.ax = kRelease;
      break;
    case kQueryBoard:
      regs.ax = kBoardType;
      break;
    default:
      regs.setAh(kFailed);
      break;
  }
}

void DigiBoardServices::handle(Registers& regs) {
  // Only AH changes here; the other registers keep the program's values.
  if (regs.dx != port_) {
    regs.setAh(kFailed);
    return;
  }
  switch (regs.ah()) {
    case 0x01: {  // send
      // With the connection down the byte is dropped, and the status returned shows it by its
      // missing transmitter bits.
      if (line_.connected()) line_.writeByte(regs.al());
      regs.ax = status();
      break;
    }
    case 0x02: {  // receive
      // An empty buffer gets one chance to fetch a byte from the line without waiting for
      // service(). Before the port check this takes nothing.
      if (received_.empty()) received_.tick();
      const int byte = received_.take();
      // A byte 41h gives AX = 0041h; with none, AH holds the timeout bit and AL is 0.
      regs.ax = byte < 0 ? static_cast<std::uint16_t>(portStatus::kTimeout << 8) : static_cast<std::uint16_t>(byte);
      break;
    }
    case 0x03:
      regs.ax = status();
      break;
    case 0x06:
      driverQuery(regs);
      break;
    case 0x0C:  // port check: ours, and usable
      received_.setActive(true);
      regs.ax = 0;
      break;
    case 0x11:  // wait until the output has gone
      line_.flush();
      regs.ax = 0;
      break;
    default:  // 05h, 09h, F4h: accepted
      regs.ax = 0;
      break;
  }
}

}  // namespace bh
