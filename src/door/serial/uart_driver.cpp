/*
 * Runs serial ports by interrupt, with an input and an output ring for each. uartWrite queues a
 * byte and enables the transmit interrupt; uartInterrupt then finds the port with an event, and
 * handlePort moves bytes between the UART and the rings, where uartRead collects them. A port must
 * be opened with uartOpen first, and the per-port operations do nothing on a closed one.
 * Foreground code changes rings and status flags with interrupts off, since the handler changes
 * the same data.
 */
#include "door/serial/uart_driver.h"

#include <cctype>

#include "platform/uart_registers.h"

namespace bh {

namespace {

// The transmit interrupt is left out on purpose: uartWrite enables it once there is a byte to
// send.
constexpr std::uint8_t kOpenInterrupts = 0x0D;  // received data, line status, modem status
constexpr std::uint8_t kTransmitInterrupt = 0x02;
// On a PC, OUT2 gates the UART's interrupt line, so without that bit no IRQ would reach the
// handler.
constexpr std::uint8_t kDtrRtsOut2 = 0x0B;
constexpr std::uint8_t kInputClearMask = 0xEC;   // purge: keep all but empty/full/overflow
// Clears bits 2, 3 and 5, where the input mask clears 0, 1 and 4; bits 6 and 7 survive either
// purge.
constexpr std::uint8_t kOutputClearMask = 0xD3;

struct ParityCode {
  char letter;
  std::uint8_t bits;
};
constexpr ParityCode kParityCodes[] = {{'N', 0x00}, {'E', 0x18}, {'O', 0x08}, {'M', 0x28}, {'S', 0x38}};

// Accepts either letter case: 'e' gives 0x18. An unknown letter means no parity.
std::uint8_t parityBits(char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const ParityCode& code : kParityCodes) {
    if (code.letter == upper) return code.bits;
  }
  return 0x00;
}

// Both indexes name the slot last used, so callers advance first and access second. In a ring of 4
// starting at 0, writes go to slots 1, 2, 3, 0; head then equals tail again, as it does when
// empty. Only the status flags tell full from empty, which lets all 4 slots be used.
void advance(std::uint16_t& index, std::size_t size) {
  index = static_cast<std::uint16_t>(index + 1u == size ? 0 : index + 1);
}

// An interrupt vector holds a plain function and an owner pointer; this turns the pair back into a
// method call.
void handlerEntry(void* owner, Registers&) { static_cast<UartDriver*>(owner)->uartInterrupt(); }

}  // namespace

UartDriver::UartDriver(EmulatedPc& pc, const LivePortTable& ports) : pc_(pc), table_(ports) { uartInitAll(); }

InterruptVector UartDriver::handlerVector() { return {&handlerEntry, this}; }

bool UartDriver::isOpen(int port) const { return valid(port) && ports_[port - 1].open; }

std::uint8_t UartDriver::status(int port) const { return valid(port) ? ports_[port - 1].status : 0; }

// IRQs 8 to 15 belong to the second controller and count from its own base: IRQ 10 is the slave
// base plus 2.
std::uint8_t UartDriver::vectorFor(std::uint8_t irq) {
  return irq > 7 ? static_cast<std::uint8_t>(InterruptControllers::kSlaveVectorBase + irq - 8)
                 : static_cast<std::uint8_t>(InterruptControllers::kMasterVectorBase + irq);
}

// Used for the side effect: reading these registers clears the UART's pending conditions, such as
// a received byte or a changed modem line.
void UartDriver::readAndDiscard(int port, std::initializer_list<std::uint16_t> registers) {
  for (std::uint16_t reg : registers) pc_.inb(static_cast<std::uint16_t>(base(port) + reg));
}

// Resets only the driver's own records. It writes no register and restores no vector, so ports in
// use have to be closed first.
void UartDriver::uartInitAll() {
  for (UartPort& p : ports_) p = UartPort{};
  savedVectors_ = {};
  slaveVectorInstalled_ = false;
}

bool UartDriver::uartOpen(int port, std::uint16_t inputSize, std::uint16_t outputSize) {
  highIrqInUse_ = false;
  slaveVectorInstalled_ = false;
  // A ring of size 0 has no slot for advance() to land on, and an IRQ above 15 lies beyond the two
  // controllers.
  if (!valid(port) || at(port).open || inputSize == 0 || outputSize == 0 || irq(port) > 15) {
    return false;
  }
  const std::uint16_t b = base(port);
  const std::uint8_t line = irq(port);
  // Interrupts stay off until the rings exist and the port is marked open. The UART is told to
  // interrupt well before that, and the handler would skip a port not yet open.
  pc_.disableInterrupts();
  savedIer_ = pc_.inb(static_cast<std::uint16_t>(b + uart::kInterruptEnable));
  savedMcr_ = pc_.inb(static_cast<std::uint16_t>(b + uart::kModemControl));
  pc_.outb(static_cast<std::uint16_t>(b + uart::kInterruptEnable), kOpenInterrupts);
  readAndDiscard(port, {uart::kModemStatus, uart::kLineStatus, uart::kData, uart::kInterruptId});

  // The handler is taken onto the IRQ's vector once; a second port on the
  // same IRQ finds it there already and keeps the vector saved first.
  const std::uint8_t vector = vectorFor(line);
  if (line > 7) highIrqInUse_ = true;
  if (pc_.getVector(vector) != handlerVector()) {
    savedVectors_[line] = pc_.getVector(vector);
    pc_.setVector(vector, handlerVector());
    if (line > 7) {
      // A high IRQ reaches the processor through the first controller's cascade line, so two masks
      // have to open: the cascade bit there and the IRQ's own bit on the second, bit 2 for IRQ 10.
      const std::uint8_t cascade = InterruptControllers::levelBit(InterruptControllers::kCascadeIrq);
      pc_.outb(InterruptControllers::kMasterMask, pc_.inb(InterruptControllers::kMasterMask) & ~cascade);
      pc_.outb(InterruptControllers::kSlaveMask,
               pc_.inb(InterruptControllers::kSlaveMask) & ~InterruptControllers::levelBit(line - 8));
    } else {
      pc_.outb(InterruptControllers::kMasterMask,
               pc_.inb(InterruptControllers::kMasterMask) & ~InterruptControllers::levelBit(line));
    }
  }
  pc_.outb(static_cast<std::uint16_t>(b + uart::kModemControl), kDtrRtsOut2);

  UartPort& p = at(port);
  p.input = Ring{std::vector<std::uint8_t>(inputSize), 0, 0};
  p.output = Ring{std::vector<std::uint8_t>(outputSize), 0, 0};
  p.status = kUartInputEmpty | kUartOutputEmpty;
  p.open = true;
  // Looks at all ports, as one opened earlier may use a high IRQ even if this one does not.
  // uartInterrupt relies on the result to know whether the second controller needs an end of
  // interrupt too.
  for (int other = 1; other <= kPorts; ++other) {
    if (isOpen(other) && irq(other) > 7) slaveVectorInstalled_ = true;
  }
  pc_.enableInterrupts();
  return true;
}

// Sets speed and format, then empties both rings, so output that still matters has to be drained
// before the call.
void UartDriver::uartSetLine(int port, std::int32_t speed, int dataBits, char parity, int stopBits) {
  if (!isOpen(port)) return;
  const std::uint16_t b = base(port);
  const bool wasEnabled = pc_.interruptsEnabled();
  pc_.disableInterrupts();
  const std::int32_t clamped = speed < kMinSpeed ? kMinSpeed : (speed > kMaxSpeed ? kMaxSpeed : speed);
  // Adding half the speed rounds to the nearest divisor: kMaxSpeed gives 1, half of it gives 2,
  // and two thirds of it, a ratio of 1.5, also gives 2.
  const auto divisor = static_cast<std::uint16_t>((kMaxSpeed + clamped / 2) / clamped);
  const std::uint8_t stop = stopBits == 2 ? 0x04 : 0x00;
  // The field holds the data bits minus 5, with 8 bits as the fallback. Together with stop and
  // parity, 8N1 becomes 0x03 and 7E1 becomes 0x02 | 0x18 = 0x1A.
  const std::uint8_t data = (dataBits >= 5 && dataBits <= 8) ? static_cast<std::uint8_t>(dataBits - 5) : 0x03;
  const auto lineControl = static_cast<std::uint8_t>(data | stop | parityBits(parity));

  readAndDiscard(port, {uart::kLineStatus, uart::kData});
  // While the divisor access bit is set, the data and interrupt enable addresses reach the two
  // divisor bytes instead. The last write of the four clears the bit; otherwise later data would
  // land in the divisor.
  pc_.outb(static_cast<std::uint16_t>(b + uart::kLineControl), lineControl | uart::kDivisorAccess);
  pc_.outb(static_cast<std::uint16_t>(b + uart::kData), static_cast<std::uint8_t>(divisor & 0xFF));
  pc_.outb(static_cast<std::uint16_t>(b + uart::kInterruptEnable), static_cast<std::uint8_t>(divisor >> 8));
  pc_.outb(static_cast<std::uint16_t>(b + uart::kLineControl), lineControl);
  readAndDiscard(port, {uart::kModemStatus, uart::kLineStatus, uart::kData, uart::kInterruptId});
  pc_.outb(static_cast<std::uint16_t>(b + uart::kModemControl), kDtrRtsOut2);
  uartPurge(port, 'B');
  pc_.outb(InterruptControllers::kMasterCommand, InterruptControllers::kEndOfInterrupt);
  if (highIrqInUse_) pc_.outb(InterruptControllers::kSlaveCommand, InterruptControllers::kEndOfInterrupt);
  if (wasEnabled) pc_.enableInterrupts();
}

// Takes 'I' for input, 'O' for output or 'B' for both, in either case; another letter empties
// nothing.
void UartDriver::uartPurge(int port, char which) {
  if (!isOpen(port)) return;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(which)));
  // Remembering the state lets this nest: uartSetLine calls it with interrupts off, and they must
  // still be off on return.
  const bool wasEnabled = pc_.interruptsEnabled();
  pc_.disableInterrupts();
  UartPort& p = at(port);
  if (letter == 'I' || letter == 'B') {
    p.input.head = p.input.tail = 0;
    p.status = static_cast<std::uint8_t>((p.status & kInputClearMask) | kUartInputEmpty);
    readAndDiscard(port, {uart::kModemStatus, uart::kLineStatus, uart::kData, uart::kInterruptId});
  }
  if (letter == 'O' || letter == 'B') {
    p.output.head = p.output.tail = 0;
    p.status = static_cast<std::uint8_t>((p.status & kOutputClearMask) | kUartOutputEmpty);
    readAndDiscard(port, {uart::kInterruptId, uart::kModemStatus, uart::kLineStatus});
  }
  if (wasEnabled) pc_.enableInterrupts();
}

// Gives 0 for a closed port or an empty ring, so a caller that must recognise a real zero byte
// checks for waiting bytes first.
std::uint8_t UartDriver::uartRead(int port) {
  if (!isOpen(port)) return 0;
  UartPort& p = at(port);
  const bool wasEnabled = pc_.interruptsEnabled();
  pc_.disableInterrupts();
  std::uint8_t byte = 0;
  if (!(p.status & kUartInputEmpty)) {
    advance(p.input.tail, p.input.bytes.size());
    byte = p.input.bytes[p.input.tail];
    // Taking one byte frees a slot, so the ring can be neither full nor overflowing now.
    p.status &= static_cast<std::uint8_t>(~(kUartInputFull | kUartInputOverflow));
    if (p.input.tail == p.input.head) p.status |= kUartInputEmpty;
  }
  if (wasEnabled) pc_.enableInterrupts();
  return byte;
}

// Queues one byte for the handler to send. If the ring is still full after the bounded wait, the
// byte is lost and the overflow flag records it.
void UartDriver::uartWrite(int port, std::uint8_t byte) {
  if (!isOpen(port)) return;
  UartPort& p = at(port);
  for (int pass = 0; (p.status & (kUartOutputFull | kUartOutputOverflow)) && pass < kMaxWaitPasses; ++pass) {
    // Interrupts must not be off yet here: the ring drains only when the handler runs.
    pc_.service();
  }
  const bool wasEnabled = pc_.interruptsEnabled();
  pc_.disableInterrupts();
  if (p.status & kUartOutputFull) {
    p.status |= kUartOutputOverflow;
  } else {
    advance(p.output.head, p.output.bytes.size());
    p.output.bytes[p.output.head] = byte;
    if (p.output.head == p.output.tail) p.status |= kUartOutputFull;
    if (!(p.status & (kUartHeldByCts | kUartHeldByXoff))) {
      p.status &= static_cast<std::uint8_t>(~kUartOutputEmpty);
      const auto ier = static_cast<std::uint16_t>(base(port) + uart::kInterruptEnable);
      // Enabling this interrupt on an idle UART raises it at once, and that starts the sending.
      // The handler switches it off again when the ring runs empty, so it is set on each write.
      pc_.outb(ier, pc_.inb(ier) | kTransmitInterrupt);
    }
  }
  if (wasEnabled) pc_.enableInterrupts();
}

// Returns once the ring is empty and the transmit interrupt is off, or after kMaxWaitPasses with
// bytes possibly still queued; the caller is not told which.
void UartDriver::uartDrain(int port) {
  if (!isOpen(port)) return;
  const auto ier = static_cast<std::uint16_t>(base(port) + uart::kInterruptEnable);
  for (int pass = 0; pass < kMaxWaitPasses; ++pass) {
    if ((at(port).status & kUartOutputEmpty) && !(pc_.inb(ier) & kTransmitInterrupt)) return;
    pc_.service();
  }
}

void UartDriver::uartClose(int port) {
  if (!isOpen(port)) return;
  const bool wasEnabled = pc_.interruptsEnabled();
  pc_.disableInterrupts();
  pc_.outb(static_cast<std::uint16_t>(base(port) + uart::kInterruptEnable), savedIer_);
  UartPort& p = at(port);
  // Cleared before the search below, so that the port does not count as a user of its own IRQ.
  p.open = false;
  const std::uint8_t line = irq(port);
  bool shared = false;
  for (int other = 1; other <= kPorts; ++other) {
    if (isOpen(other) && irq(other) == line) shared = true;
  }
  // The default COM1 and COM3 share IRQ 4: closing one while the other is open must leave the mask
  // and vector alone, or the other would go silent. The last user masks the IRQ and puts back the
  // saved vector.
  if (!shared) {
    if (line > 7) {
      pc_.outb(InterruptControllers::kSlaveMask,
               pc_.inb(InterruptControllers::kSlaveMask) | InterruptControllers::levelBit(line - 8));
    } else {
      pc_.outb(InterruptControllers::kMasterMask,
               pc_.inb(InterruptControllers::kMasterMask) | InterruptControllers::levelBit(line));
    }
    pc_.setVector(vectorFor(line), savedVectors_[line]);
  }
  readAndDiscard(port, {uart::kModemStatus, uart::kLineStatus, uart::kData, uart::kInterruptId});
  p.input = Ring{};
  p.output = Ring{};
  slaveVectorInstalled_ = false;
  for (int other = 1; other <= kPorts; ++other) {
    if (isOpen(other) && irq(other) > 7) slaveVectorInstalled_ = true;
  }
  if (wasEnabled) pc_.enableInterrupts();
}

// Can be called with nothing open, since uartClose ignores closed ports.
void UartDriver::uartCloseAll() {
  for (int port = 1; port <= kPorts; ++port) uartClose(port);
}

// After each event the scan starts again at port 1 and ends when a full pass finds nothing
// pending, so ports sharing an IRQ are all served in one interrupt. The restart limit ends it even
// if a UART keeps reporting events.
void UartDriver::uartInterrupt() {
  int restarts = 0;
  for (int port = 1; port <= kPorts && restarts < kMaxScanRestarts;) {
    if (!ports_[port - 1].open) {
      ++port;
      continue;
    }
    const std::uint8_t id = pc_.inb(static_cast<std::uint16_t>(base(port) + uart::kInterruptId));
    // This bit is set when the UART has nothing pending.
    if (id & uart::kIdNone) {
      ++port;
      continue;
    }
    handlePort(port, id);
    ++restarts;
    port = 1;
  }
  // Sent last, after the events are dealt with, so the controller can deliver the next interrupt.
  pc_.outb(InterruptControllers::kMasterCommand, InterruptControllers::kEndOfInterrupt);
  if (slaveVectorInstalled_) pc_.outb(InterruptControllers::kSlaveCommand, InterruptControllers::kEndOfInterrupt);
}

// Clearing and restoring the transmit interrupt enable makes the UART raise
// a transmit interrupt again if one is due.
void UartDriver::pulseTransmitInterrupt(int port) {
  const auto ier = static_cast<std::uint16_t>(base(port) + uart::kInterruptEnable);
  // If the enable bit is already off, both writes leave it off and nothing is raised.
  const std::uint8_t value = pc_.inb(ier);
  pc_.outb(ier, value & static_cast<std::uint8_t>(~kTransmitInterrupt));
  pc_.outb(ier, value);
}

// Handles one event by its interrupt ID. An unknown ID touches no register, so its cause remains
// and the caller's restart limit has to stop the scan.
bool UartDriver::handlePort(int port, std::uint8_t id) {
  UartPort& p = at(port);
  const std::uint16_t b = base(port);
  switch (id) {
    case uart::kIdLineStatus:
      pc_.inb(static_cast<std::uint16_t>(b + uart::kLineStatus));
      pulseTransmitInterrupt(port);
      return true;
    case uart::kIdTransmit:
      // One byte leaves per interrupt. With an empty ring nothing is sent, and the shared code
      // below just turns the interrupt off.
      if (!(p.status & kUartOutputEmpty)) {
        advance(p.output.tail, p.output.bytes.size());
        pc_.outb(static_cast<std::uint16_t>(b + uart::kData), p.output.bytes[p.output.tail]);
        if (p.output.tail == p.output.head) p.status |= kUartOutputEmpty;
      }
      // Lets a uartWrite that is waiting for room go on.
      p.status &= static_cast<std::uint8_t>(~(kUartOutputFull | kUartOutputOverflow));
      [[fallthrough]];
    case uart::kIdModemStatus: {
      pc_.inb(static_cast<std::uint16_t>(b + uart::kModemStatus));
      const auto ier = static_cast<std::uint16_t>(b + uart::kInterruptEnable);
      const std::uint8_t value = pc_.inb(ier);
      // Keeps the transmit interrupt on only while there is a byte to send and nothing holds the
      // output.
      const bool idle = (p.status & (kUartOutputEmpty | kUartHeldByCts | kUartHeldByXoff)) != 0;
      pc_.outb(ier, idle ? (value & static_cast<std::uint8_t>(~kTransmitInterrupt)) : (value | kTransmitInterrupt));
      return true;
    }
    case uart::kIdReceived: {
      // Read even when the ring is full, because the read is what clears the interrupt. In that
      // case the new byte is dropped and the older ones are kept.
      const std::uint8_t byte = pc_.inb(static_cast<std::uint16_t>(b + uart::kData));
      p.status &= static_cast<std::uint8_t>(~kUartInputEmpty);
      if (p.status & kUartInputFull) {
        p.status |= kUartInputOverflow;
      } else {
        advance(p.input.head, p.input.bytes.size());
        p.input.bytes[p.input.head] = byte;
        if (p.input.head == p.input.tail) p.status |= kUartInputFull;
      }
      pulseTransmitInterrupt(port);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace bh
