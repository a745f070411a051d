/*
 * Carries a byte or a port access through to the interrupt handler it causes. A port access goes
 * to the interrupt controllers or to the first slot covering the port, and service() lets devices
 * and boards take in arrivals. After a device may have changed, sampleLines() turns its line level
 * into a request, then deliverPending() runs the handlers the controllers hand out. That order
 * matters: a line sampled after delivery would wait for the next safe point.
 */
#include "platform/emulated_pc.h"

#include <algorithm>

namespace bh {

namespace {

// Segment times 16 plus offset, wrapped to the memory size: FFFF:0010 gives 100000h, which becomes
// 0.
std::size_t linear(std::uint16_t segment, std::uint16_t offset) {
  return ((static_cast<std::size_t>(segment) << 4) + offset) % EmulatedPc::kMemorySize;
}

// What the BIOS leaves on a hardware vector nobody claimed: acknowledge the
// interrupt and return.
void unclaimedMasterIrq(void* owner, Registers&) {
  static_cast<EmulatedPc*>(owner)->outb(InterruptControllers::kMasterCommand, InterruptControllers::kEndOfInterrupt);
}

// A slave interrupt reaches the processor through the master, so both controllers need their
// end-of-interrupt.
void unclaimedSlaveIrq(void* owner, Registers&) {
  auto* pc = static_cast<EmulatedPc*>(owner);
  pc->outb(InterruptControllers::kSlaveCommand, InterruptControllers::kEndOfInterrupt);
  pc->outb(InterruptControllers::kMasterCommand, InterruptControllers::kEndOfInterrupt);
}

}  // namespace

EmulatedPc::EmulatedPc() : memory_(kMemorySize) {
  for (int level = 0; level < 8; ++level) {
    vectors_[InterruptControllers::kMasterVectorBase + level] = {&unclaimedMasterIrq, this};
    vectors_[InterruptControllers::kSlaveVectorBase + level] = {&unclaimedSlaveIrq, this};
  }
}

// Detaching first keeps one slot per device and samples its line as low, so a device still asking
// gives a fresh rising edge in its new place. An irq outside 0 to 15 counts as none.
void EmulatedPc::attach(IoDevice& device, std::uint16_t base, std::uint16_t span, int irq) {
  detach(device);
  slots_.push_back({&device, base, span, (irq >= 0 && irq < 16) ? irq : kNoIrq});
  sampleLines();
}

void EmulatedPc::detach(IoDevice& device) {
  std::erase_if(slots_, [&](const Slot& slot) { return slot.device == &device; });
  sampleLines();
}

void EmulatedPc::attachBoard(LineDevice& board) {
  if (std::find(boards_.begin(), boards_.end(), &board) == boards_.end()) boards_.push_back(&board);
}

EmulatedPc::Slot* EmulatedPc::slotFor(std::uint16_t port) {
  for (Slot& slot : slots_) {
    if (port >= slot.base && port - slot.base < slot.span) return &slot;
  }
  return nullptr;
}

std::uint8_t EmulatedPc::inb(std::uint16_t port) {
  std::uint8_t value = 0xFF;
  if (InterruptControllers::handlesPort(port)) {
    value = controllers_.read(port);
  } else if (Slot* slot = slotFor(port)) {
    // The value is taken before any handler runs, so a handler reading the same port cannot change
    // what the caller gets.
    value = slot->device->readRegister(static_cast<std::uint16_t>(port - slot->base));
    sampleLines();
  }
  deliverPending();
  return value;
}

void EmulatedPc::outb(std::uint16_t port, std::uint8_t value) {
  if (InterruptControllers::handlesPort(port)) {
    controllers_.write(port, value);
  } else if (Slot* slot = slotFor(port)) {
    slot->device->writeRegister(static_cast<std::uint16_t>(port - slot->base), value);
    sampleLines();
  }
  deliverPending();
}

void EmulatedPc::disableInterrupts() { interruptsEnabled_ = false; }

void EmulatedPc::enableInterrupts() {
  interruptsEnabled_ = true;
  deliverPending();
}

void EmulatedPc::intr(std::uint8_t number, Registers& regs) {
  // A copy, so a handler that replaces its own vector does not disturb this call.
  const InterruptVector vector = vectors_[number];
  if (vector.entry == nullptr) return;
  const bool wasEnabled = interruptsEnabled_;
  interruptsEnabled_ = false;
  vector.entry(vector.owner, regs);
  // The caller's flag comes back whatever the handler did to it; if it was off, requests stay
  // pending until interrupts are enabled.
  interruptsEnabled_ = wasEnabled;
  deliverPending();
}

void EmulatedPc::service(int maxArrivals) {
  // A line with no news leaves its device as it is; when no line has any,
  // nothing on the machine can have changed since it was last sampled.
  bool news = false;
  for (Slot& slot : slots_) news = news || slot.device->news();
  for (LineDevice* board : boards_) news = news || board->news();
  if (!news) return;
  for (int tick = 0; tick < maxArrivals; ++tick) {
    bool arrived = false;
    // tick() stands before the || so that an earlier arrival never skips a later device. Handlers
    // run after each round, before the next byte is taken.
    for (Slot& slot : slots_) arrived = slot.device->tick() || arrived;
    for (LineDevice* board : boards_) arrived = board->tick() || arrived;
    sampleLines();
    deliverPending();
    if (!arrived) break;
  }
}

void EmulatedPc::flushLines() {
  for (Slot& slot : slots_) slot.device->flushLine();
  for (LineDevice* board : boards_) board->flushLine();
}

// Only a line that went from low to high is requested: with lineHigh_ 0010h and high now 0018h,
// rising is 0008h and IRQ 3 is requested. Devices sharing an IRQ give one edge while either holds
// it high.
void EmulatedPc::sampleLines() {
  std::uint16_t high = 0;
  for (const Slot& slot : slots_) {
    if (slot.irq != kNoIrq && slot.device->interruptLine()) high |= static_cast<std::uint16_t>(1u << slot.irq);
  }
  // Rising edges, lowest IRQ first.
  for (auto rising = static_cast<std::uint16_t>(high & ~lineHigh_); rising != 0;
       rising = static_cast<std::uint16_t>(rising & (rising - 1)))
    controllers_.request(std::countr_zero(rising));
  lineHigh_ = high;
}

void EmulatedPc::deliverPending() {
  // The flag is off while a handler runs, so its own port accesses deliver nothing unless it
  // enables interrupts. What exceeds the limit waits for the next safe point.
  for (int delivered = 0; interruptsEnabled_ && delivered < kMaxDeliveriesPerSafePoint; ++delivered) {
    const auto number = controllers_.acknowledge();
    if (!number) return;
    const InterruptVector vector = vectors_[*number];
    if (vector.entry == nullptr) continue;
    Registers regs;  // the handler's own; the program's registers are untouched
    interruptsEnabled_ = false;
    vector.entry(vector.owner, regs);
    interruptsEnabled_ = true;
  }
}

std::uint8_t EmulatedPc::peek(std::uint16_t segment, std::uint16_t offset) const {
  return memory_.data()[linear(segment, offset)];
}

void EmulatedPc::poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  memory_.data()[linear(segment, offset)] = value;
}

// Low byte first; the second offset wraps within the segment, so a word at FFFF takes its high
// byte from offset 0.
std::uint16_t EmulatedPc::peekWord(std::uint16_t segment, std::uint16_t offset) const {
  return static_cast<std::uint16_t>(peek(segment, offset) |
                                    (peek(segment, static_cast<std::uint16_t>(offset + 1)) << 8));
}

void EmulatedPc::pokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  poke(segment, offset, static_cast<std::uint8_t>(value & 0xFF));
  poke(segment, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}

}  // namespace bh
