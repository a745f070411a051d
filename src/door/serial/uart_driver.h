// The door's own interrupt-driven 8250/16550 driver: per port 1..4 a receive
// ring and a transmit ring, a status byte and one interrupt handler shared by
// every IRQ in use. It reaches the hardware only through I/O ports, the 8259
// controllers and the interrupt vectors of the PC it runs on.
//
// Ring rule: the writer advances its head and then stores there, the reader
// advances its tail and then takes the byte there; head = tail is empty
// unless the ring's full bit is set, so a ring holds its whole size. The
// handler writes the input ring and reads the output ring; the program does
// the opposite, always with interrupts disabled.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/emulated_pc.h"

namespace bh {

// Base address and IRQ of COM1..COM4, as the serial layer holds them.
struct UartPortAddress {
  std::uint16_t base = 0;
  std::uint8_t irq = 0;
};
using LivePortTable = std::array<UartPortAddress, 4>;

// Status bits of a port.
inline constexpr std::uint8_t kUartInputEmpty = 0x01;
inline constexpr std::uint8_t kUartInputFull = 0x02;
inline constexpr std::uint8_t kUartOutputEmpty = 0x04;
inline constexpr std::uint8_t kUartOutputFull = 0x08;
inline constexpr std::uint8_t kUartInputOverflow = 0x10;
inline constexpr std::uint8_t kUartOutputOverflow = 0x20;
inline constexpr std::uint8_t kUartHeldByCts = 0x40;
inline constexpr std::uint8_t kUartHeldByXoff = 0x80;

class UartDriver {
 public:
  static constexpr int kPorts = 4;
  static constexpr std::int32_t kMinSpeed = 300;
  static constexpr std::int32_t kMaxSpeed = 115200;
  // A wait for the handler (full output ring, drain) gives up after this many
  // passes without the condition: on this machine the handler moves bytes at
  // every safe point, so a wait that long never ends.
  static constexpr int kMaxWaitPasses = 100000;
  // A handler scan restarts after every event it serves; one that keeps
  // restarting on an identification it cannot clear stops after this many,
  // which is more than every ring of every port can need.
  static constexpr int kMaxScanRestarts = 1 << 20;

  UartDriver(EmulatedPc& pc, const LivePortTable& ports);
  UartDriver(const UartDriver&) = delete;
  UartDriver& operator=(const UartDriver&) = delete;

  void uartInitAll();
  bool uartOpen(int port, std::uint16_t inputSize, std::uint16_t outputSize);
  void uartSetLine(int port, std::int32_t speed, int dataBits, char parity, int stopBits);
  // which: 'I' input, 'O' output, 'B' both.
  void uartPurge(int port, char which);
  std::uint8_t uartRead(int port);
  void uartWrite(int port, std::uint8_t byte);
  void uartDrain(int port);
  void uartClose(int port);
  void uartCloseAll();
  void uartInterrupt();

  bool isOpen(int port) const;
  // Status byte of a port; 0 for a number outside 1..4.
  std::uint8_t status(int port) const;
  // The input ring holds at least one byte (a full ring included).
  bool bytesWaiting(int port) const { return isOpen(port) && !(status(port) & kUartInputEmpty); }
  // The vector the driver installs on the IRQs it takes.
  InterruptVector handlerVector();

 private:
  struct Ring {
    std::vector<std::uint8_t> bytes;
    std::uint16_t head = 0;
    std::uint16_t tail = 0;
  };
  struct UartPort {
    bool open = false;
    Ring input;
    Ring output;
    std::uint8_t status = kUartInputEmpty | kUartOutputEmpty;
    std::uint8_t flowMode = 0;  // RTS, CTS, XON/XOFF: never set here
  };
  static bool valid(int port) { return port >= 1 && port <= kPorts; }
  UartPort& at(int port) { return ports_[port - 1]; }
  std::uint16_t base(int port) const { return table_[port - 1].base; }
  std::uint8_t irq(int port) const { return table_[port - 1].irq; }
  static std::uint8_t vectorFor(std::uint8_t irq);
  void readAndDiscard(int port, std::initializer_list<std::uint16_t> registers);
  bool handlePort(int port, std::uint8_t id);
  void pulseTransmitInterrupt(int port);

  EmulatedPc& pc_;
  const LivePortTable& table_;
  std::array<UartPort, kPorts> ports_{};
  std::uint8_t savedIer_ = 0;
  std::uint8_t savedMcr_ = 0;
  bool highIrqInUse_ = false;
  bool slaveVectorInstalled_ = false;
  std::array<InterruptVector, 16> savedVectors_{};
};

}  // namespace bh
