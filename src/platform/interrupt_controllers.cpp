/*
 * Keeps the register state of both chips and decides which interrupt is delivered next. Port
 * writes set the masks, choose the register read back and end service; request() latches a line in
 * irr, and acknowledge() moves the winning level from irr to isr and returns its vector. An
 * interrupt from the slave puts a level in service on both chips, so each needs its own
 * end-of-interrupt before its lower levels get through again.
 */
#include "platform/interrupt_controllers.h"

namespace bh {

namespace {

constexpr std::uint8_t kInitWord = 0x10;       // ICW1 starts an initialisation sequence
constexpr std::uint8_t kOcw3 = 0x08;           // bit 3 set, bit 4 clear
constexpr std::uint8_t kEoiMask = 0xE0;
constexpr std::uint8_t kEoiHighestLevel = 0x20;
constexpr std::uint8_t kEoiNamedLevel = 0x60;    // low three bits name the level
constexpr std::uint8_t kReadRegister = 0x02;   // OCW3: bit 1 selects, bit 0 picks ISR

}  // namespace

bool InterruptControllers::handlesPort(std::uint16_t port) {
  return port == kMasterCommand || port == kMasterMask || port == kSlaveCommand || port == kSlaveMask;
}

std::uint8_t InterruptControllers::read(std::uint16_t port) const {
  if (port == kMasterCommand || port == kMasterMask) return readChip(master_, port == kMasterCommand);
  return readChip(slave_, port == kSlaveCommand);
}

void InterruptControllers::write(std::uint16_t port, std::uint8_t value) {
  if (port == kMasterCommand || port == kMasterMask) {
    writeChip(master_, port == kMasterCommand, value);
  } else {
    writeChip(slave_, port == kSlaveCommand, value);
  }
}

std::uint8_t InterruptControllers::readChip(const Chip& chip, bool commandPort) {
  if (!commandPort) return chip.imr;
  return chip.readIsr ? chip.isr : chip.irr;
}

void InterruptControllers::writeChip(Chip& chip, bool commandPort, std::uint8_t value) {
  if (!commandPort) {
    chip.imr = value;
    return;
  }
  if (value & kInitWord) return;  // the vector bases are fixed here
  // The mask 0x18 keeps bits 3 and 4. 0x0B therefore lands here and makes command-port reads
  // return isr, 0x0A switches them back to irr, and 0x20 falls through to the end-of-interrupt
  // code.
  if ((value & 0x18) == kOcw3) {
    if (value & kReadRegister) chip.readIsr = (value & 0x01) != 0;
    return;
  }
  const std::uint8_t eoi = value & kEoiMask;
  if (eoi == kEoiHighestLevel) {
    // The lowest set bit is the highest priority: with isr 0x05, level 0 is cleared and level 2
    // stays in service.
    for (int level = 0; level < 8; ++level) {
      if (chip.isr & levelBit(level)) {
        chip.isr &= static_cast<std::uint8_t>(~levelBit(level));
        break;
      }
    }
  } else if (eoi == kEoiNamedLevel) {
    chip.isr &= static_cast<std::uint8_t>(~levelBit(value & 0x07));
  }
}

void InterruptControllers::request(int irq) {
  if (irq < 0 || irq > 15) return;
  if (irq < 8) {
    master_.irr |= levelBit(irq);
  } else {
    slave_.irr |= levelBit(irq - 8);
  }
}

std::optional<int> InterruptControllers::pending(const Chip& chip, std::uint8_t extraRequests) {
  const std::uint8_t requests = static_cast<std::uint8_t>((chip.irr | extraRequests) & ~chip.imr);
  for (int level = 0; level < 8; ++level) {
    // Tested before the request, so a level in service cannot interrupt itself. With isr 0x04, a
    // request on level 1 is still found, but one on level 3 is not reached.
    if (chip.isr & levelBit(level)) return std::nullopt;
    if (requests & levelBit(level)) return level;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> InterruptControllers::acknowledge() {
  // Nearly always nothing is requested: answered without a look at the levels.
  if ((master_.irr & ~master_.imr) == 0 && (slave_.irr & ~slave_.imr) == 0) return std::nullopt;
  const bool slaveAsks = pending(slave_, 0).has_value();
  // The slave's request is offered for this call only and not latched in the master's irr; masking
  // level 2 on the master holds it back.
  const std::uint8_t cascade = slaveAsks ? levelBit(kCascadeIrq) : 0;
  const auto level = pending(master_, cascade);
  if (!level) return std::nullopt;
  master_.isr |= levelBit(*level);
  master_.irr &= static_cast<std::uint8_t>(~levelBit(*level));
  if (*level != kCascadeIrq || !slaveAsks) {
    return static_cast<std::uint8_t>(kMasterVectorBase + *level);
  }
  // Has a value here, since slaveAsks was true and slave_ has not changed since. IRQ 12 is level 4
  // and gives vector 0x74.
  const int slaveLevel = *pending(slave_, 0);
  slave_.isr |= levelBit(slaveLevel);
  slave_.irr &= static_cast<std::uint8_t>(~levelBit(slaveLevel));
  return static_cast<std::uint8_t>(kSlaveVectorBase + slaveLevel);
}

}  // namespace bh
