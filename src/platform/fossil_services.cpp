/*
 * Answers a program's interrupt 14h calls from the connection and the receive buffer, leaving each
 * result in the caller's registers. install hooks the vector and attaches the object to the
 * machine; after that handle takes each call and picks the work by AH. Status, send and speed
 * calls share lineStatus for their reply, so they report the line in the same form.
 */
#include "platform/fossil_services.h"

#include <array>

#include "platform/connection.h"
#include "platform/port_status.h"

namespace bh {

namespace {

// Sending is instant: the transmitter is always ready and empty.
constexpr std::uint8_t kSendingDone = portStatus::kTransmitReady | portStatus::kTransmitterEmpty;
constexpr std::uint8_t kAlwaysSet = 0x08;  // modem status bit 3 is always 1
constexpr std::uint16_t kMaxFunction = 0x1B;
constexpr std::uint8_t kFossilLevel = 5;
constexpr std::uint8_t kRevision = 1;
constexpr std::uint8_t kScreenWidth = 80;
constexpr std::uint8_t kScreenHeight = 25;

// Speed in bits 7..5 of AL, the published codes.
constexpr std::array<std::int32_t, 8> kSpeeds{19200, 38400, 300, 600, 1200, 2400, 4800, 9600};
constexpr std::uint8_t kCode57600 = 3;
constexpr std::uint8_t kCode115200 = 4;

void fossilEntry(void* owner, Registers& regs) { static_cast<FossilServices*>(owner)->handle(regs); }

}  // namespace

FossilServices::FossilServices(EmulatedPc& pc, Connection& line, std::string_view identification)
    : pc_(pc), line_(line), received_(line, kInputBufferSize) {
  // The text sits at offset 0 of the resident segment, cut to 79 bytes so that it and its closing
  // zero fill at most 80. driverInfo hands out this address.
  const std::string_view text = identification.substr(0, kMaxIdentification);
  for (std::size_t i = 0; i < text.size(); ++i) {
    pc_.poke(kResidentSegment, static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(text[i]));
  }
  pc_.poke(kResidentSegment, static_cast<std::uint16_t>(text.size()), 0);
  identificationLength_ = static_cast<std::uint16_t>(text.size());
}

void FossilServices::install() {
  // The vector keeps a bare pointer to this object, which must outlive any call through it.
  pc_.setVector(kVector, {&fossilEntry, this});
  pc_.attachBoard(*this);
}

std::uint16_t FossilServices::lineStatus() {
  const std::uint8_t ah = kSendingDone | (received_.empty() ? 0 : portStatus::kDataReady);
  const std::uint8_t al = kAlwaysSet | (line_.connected() ? portStatus::kCarrier : 0);
  return static_cast<std::uint16_t>((ah << 8) | al);
}

void FossilServices::setSpeed(Registers& regs) {
  // Only the top three bits count. AL = 83h gives code 4: 1200 normally, 115200 when BX and CX
  // both hold the key.
  speedCode_ = regs.al() & 0xE0;
  const std::uint8_t code = static_cast<std::uint8_t>(speedCode_ >> 5);
  std::int32_t speed = kSpeeds[code];
  if (regs.bx == kHighSpeedKey && regs.cx == kHighSpeedKey) {
    if (code == kCode57600) speed = 57600;
    if (code == kCode115200) speed = 115200;
  }
  line_.setSpeed(speed);
  regs.ax = lineStatus();
}

void FossilServices::driverInfo(Registers& regs) {
  std::array<std::uint8_t, kInfoSize> info{};
  // Words are stored low byte first, so 19 becomes 13h, 00h.
  const auto put = [&](std::size_t at, std::uint16_t word) {
    info[at] = static_cast<std::uint8_t>(word & 0xFF);
    info[at + 1] = static_cast<std::uint8_t>(word >> 8);
  };
  put(0, kInfoSize);
  info[2] = kFossilLevel;
  info[3] = kRevision;
  put(4, 0);                  // identification: offset
  put(6, kResidentSegment);   // and segment
  put(8, kInputBufferSize);
  // Free space: 48 bytes waiting leaves 2000.
  put(10, static_cast<std::uint16_t>(kInputBufferSize - received_.size()));
  put(12, kInputBufferSize);  // output buffer: bytes leave at once
  put(14, kInputBufferSize);
  info[16] = kScreenWidth;
  info[17] = kScreenHeight;
  info[18] = speedCode_;
  // CX is the caller's buffer size: CX = 4 copies four bytes and returns AX = 4, and 0 writes
  // nothing.
  const std::uint16_t count = regs.cx < kInfoSize ? regs.cx : kInfoSize;
  for (std::uint16_t i = 0; i < count; ++i) {
    pc_.poke(regs.es, static_cast<std::uint16_t>(regs.di + i), info[i]);
  }
  regs.ax = count;
}

void FossilServices::handle(Registers& regs) {
  const std::uint8_t function = regs.ah();
  // Tested before the port, so it is answered for any DX and leaves the buffer's active state
  // alone.
  if (function == 0x1B) {
    driverInfo(regs);
    return;
  }
  if (regs.dx != port_) {
    if (function == 0x04) regs.ax = 0;  // no driver on that port
    return;
  }
  // Even a function the switch ignores activates the buffer; only 05h turns it off.
  received_.setActive(function != 0x05);
  switch (function) {
    case 0x00:  // set speed and line
      setSpeed(regs);
      break;
    case 0x01: {  // send, waiting for room
      // AL must be sent before lineStatus overwrites AX, and the timeout bit added after it.
      const bool up = line_.connected();
      if (up) line_.writeByte(regs.al());
      regs.ax = lineStatus();
      if (!up) regs.setAh(regs.ah() | portStatus::kTimeout);
      break;
    }
    case 0x02: {  // receive, waiting for a byte if the line has one
      // One tick may bring in a byte; if none comes, the call returns a timeout in AH instead of
      // waiting.
      if (received_.empty()) received_.tick();
      const int byte = received_.take();
      regs.ax = byte < 0 ? static_cast<std::uint16_t>(portStatus::kTimeout << 8) : static_cast<std::uint16_t>(byte);
      break;
    }
    case 0x03:
      regs.ax = lineStatus();
      break;
    case 0x04:
      regs.ax = kInitialised;
      regs.bx = static_cast<std::uint16_t>((kMaxFunction << 8) | kFossilLevel);
      break;
    case 0x08:
      line_.flush();
      break;
    case 0x0A:
      received_.clear();
      break;
    default:  // 05h de-initialise, 09h purge output (nothing is held back) and the rest
      break;
  }
}

}  // namespace bh
