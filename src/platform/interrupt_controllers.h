// The PC/AT's pair of 8259 interrupt controllers: the first (ports 20h/21h)
// takes IRQ 0-7 at vectors 08h-0Fh, the second (A0h/A1h) IRQ 8-15 at
// 70h-77h and reaches the processor through the first's IRQ 2. Requests are
// edge-latched; fixed priority, lowest IRQ number first; a level in service
// blocks itself and every lower level until its end-of-interrupt.
#pragma once

#include <cstdint>
#include <optional>

namespace bh {

class InterruptControllers {
 public:
  static constexpr std::uint16_t kMasterCommand = 0x20;
  static constexpr std::uint16_t kMasterMask = 0x21;
  static constexpr std::uint16_t kSlaveCommand = 0xA0;
  static constexpr std::uint16_t kSlaveMask = 0xA1;
  static constexpr std::uint8_t kMasterVectorBase = 0x08;
  static constexpr std::uint8_t kSlaveVectorBase = 0x70;
  static constexpr int kCascadeIrq = 2;
  // OCW2's non-specific end of interrupt, written to a command port.
  static constexpr std::uint8_t kEndOfInterrupt = 0x20;
  // A level's bit in a chip's mask, request and in-service registers.
  static constexpr std::uint8_t levelBit(int level) { return static_cast<std::uint8_t>(1u << level); }

  static bool handlesPort(std::uint16_t port);
  std::uint8_t read(std::uint16_t port) const;
  void write(std::uint16_t port, std::uint8_t value);

  // A rising edge on an IRQ line 0..15.
  void request(int irq);
  // The vector of the highest-priority deliverable request, which goes in
  // service; nothing when none may be delivered.
  std::optional<std::uint8_t> acknowledge();

 private:
  struct Chip {
    std::uint8_t irr = 0;    // requests latched
    std::uint8_t isr = 0;    // levels in service
    std::uint8_t imr = 0xFF; // masked levels; nothing is enabled until a driver asks
    bool readIsr = false;    // OCW3 chose the in-service register for reads
  };
  static std::uint8_t readChip(const Chip& chip, bool commandPort);
  static void writeChip(Chip& chip, bool commandPort, std::uint8_t value);
  // The chip's highest deliverable level, not yet acknowledged.
  static std::optional<int> pending(const Chip& chip, std::uint8_t extraRequests);

  Chip master_;
  Chip slave_;
};

}  // namespace bh
