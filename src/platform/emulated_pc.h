// A small PC of our own under the door's serial drivers: an I/O bus with the
// devices plugged into it, the interrupt vector table, the processor's
// interrupt flag, the two 8259 interrupt controllers and a real-mode memory
// for the buffers drivers hand over by segment:offset.
//
// Single-threaded and deterministic. A device's interrupt line is sampled
// after every access to it and on service() when a line has news; a rising
// edge is latched by the controllers. A pending, unmasked interrupt is delivered to its vector only
// at safe points, and only while interrupts are enabled: when they are
// enabled again, after a port access, at the end of a software interrupt and
// in service(). Handlers run with interrupts disabled.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/interrupt_controllers.h"
#include "platform/interrupts.h"
#include "platform/zeroed_pages.h"

namespace bh {

using InterruptEntry = void (*)(void* owner, Registers& regs);

// An interrupt vector: the routine and the object it belongs to. Two vectors
// are the same when both match, as two far pointers are.
struct InterruptVector {
  InterruptEntry entry = nullptr;
  void* owner = nullptr;
  friend bool operator==(const InterruptVector&, const InterruptVector&) = default;
};

// Something on the machine that a line feeds.
class LineDevice {
 public:
  virtual ~LineDevice() = default;
  // Time passes outside the program: the device takes in what its line
  // delivered. True when something arrived.
  virtual bool tick() { return false; }
  // Its line may have something for it (see Connection::news): only then
  // does time passing have anything to deliver.
  virtual bool news() { return true; }
  // Sends on whatever the device has handed to its line so far.
  virtual void flushLine() {}
};

// A device on the I/O bus: registers at offsets from its base address, and
// at most one interrupt request line.
class IoDevice : public LineDevice {
 public:
  virtual std::uint8_t readRegister(std::uint16_t offset) = 0;
  virtual void writeRegister(std::uint16_t offset, std::uint8_t value) = 0;
  virtual bool interruptLine() const { return false; }
};

class EmulatedPc : public InterruptServices {
 public:
  static constexpr std::size_t kMemorySize = 0x100000;  // the real-mode address space
  static constexpr int kNoIrq = -1;
  // A safe point delivers at most this many interrupts; a device that asks
  // again after every end-of-interrupt cannot hold the program for ever.
  static constexpr int kMaxDeliveriesPerSafePoint = 64;
  // service() lets a line deliver this many bytes at most: a few
  // milliseconds of a 115200 bit/s line.
  static constexpr int kMaxTicksPerService = 64;

  EmulatedPc();
  EmulatedPc(const EmulatedPc&) = delete;
  EmulatedPc& operator=(const EmulatedPc&) = delete;

  // The device answers ports base .. base+span-1 and drives irq (kNoIrq for
  // none). A device is plugged in once; attaching it again moves it.
  void attach(IoDevice& device, std::uint16_t base, std::uint16_t span, int irq);
  void detach(IoDevice& device);
  // A device without ports of its own (a resident driver's board), fed by a
  // line all the same.
  void attachBoard(LineDevice& board);

  // A port nothing answers reads FFh, as an empty bus does.
  std::uint8_t inb(std::uint16_t port);
  void outb(std::uint16_t port, std::uint8_t value);

  void disableInterrupts();
  void enableInterrupts();
  bool interruptsEnabled() const { return interruptsEnabled_; }

  InterruptVector getVector(std::uint8_t number) const { return vectors_[number]; }
  void setVector(std::uint8_t number, InterruptVector vector) { vectors_[number] = vector; }
  // A software interrupt: the vector's routine with these registers; nothing
  // happens when no routine is installed.
  void intr(std::uint8_t number, Registers& regs) override;

  // Time passes: devices take in what their lines delivered, at most
  // maxArrivals bytes each, and pending interrupts are delivered. The idle
  // wait calls this when input may have arrived.
  void service(int maxArrivals = kMaxTicksPerService);
  // Every device sends on what it has handed to its line.
  void flushLines();

  // Memory at segment:offset, wrapping at 1 MiB.
  std::uint8_t peek(std::uint16_t segment, std::uint16_t offset) const;
  void poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
  std::uint16_t peekWord(std::uint16_t segment, std::uint16_t offset) const;
  void pokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

 private:
  struct Slot {
    IoDevice* device = nullptr;
    std::uint16_t base = 0;
    std::uint16_t span = 0;
    int irq = kNoIrq;
  };
  Slot* slotFor(std::uint16_t port);
  void sampleLines();
  void deliverPending();

  std::vector<Slot> slots_;
  std::vector<LineDevice*> boards_;
  std::uint16_t lineHigh_ = 0;  // one bit per IRQ line
  InterruptControllers controllers_;
  std::array<InterruptVector, 256> vectors_{};
  bool interruptsEnabled_ = true;
  // Zero until a driver writes to it; most doors never do.
  ZeroedPages memory_;
};

}  // namespace bh
