// The serial port layer: one set of byte operations over whichever driver
// the door was set up for — a FOSSIL or a DigiBoard driver on interrupt 14h,
// or the door's own UART driver — on the PC the door runs on. Holds the
// layer's state: the driver in use, the current port, the ring sizes and the
// live port table the UART driver reads.
#pragma once

#include <cstdint>
#include <string>

#include "door/io/serial_layer.h"
#include "door/serial/uart_driver.h"
#include "platform/emulated_pc.h"

namespace bh {

enum class CommDriver : std::uint8_t {
  driverFossil = 0,
  driverInternal = 1,
  driverDigiBoard = 3,
};

// The built-in COM1..COM4: 3F8h IRQ 4, 2F8h IRQ 3, 3E8h IRQ 4, 2E8h IRQ 3.
inline constexpr LivePortTable kDefaultComPorts{{{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}};

struct CommLayerState {
  CommDriver commDriver = CommDriver::driverInternal;
  std::uint8_t currentPort = 1;
  bool portReady = false;
  bool bnuFossil = false;
  bool extendedFossil = false;
  bool digiTransmitReady = false;
  std::uint16_t uartInputSize = 2048;
  std::uint16_t uartOutputSize = 2048;
  LivePortTable livePorts = kDefaultComPorts;
};

// How the machine under the door is cabled. The dispatcher says which driver
// the door chose and which port it opens, so that the machine can have that
// driver resident and the caller's line on that port, as a sysop sets a
// machine up to match the door's configuration.
class SerialWiring {
 public:
  virtual ~SerialWiring() = default;
  virtual void driverChosen(CommDriver driver) = 0;
  // Before the port is opened: its number 1..4 and the live table's entry.
  virtual void portChosen(std::uint8_t port, UartPortAddress address) = 0;
};

class CommDispatcher : public SerialLayer {
 public:
  static constexpr std::uint8_t kSerialInterrupt = 0x14;
  // Where the door keeps the buffer it hands to the FOSSIL's function 1Bh.
  static constexpr std::uint16_t kDataSegment = 0x2000;
  static constexpr std::size_t kMaxIdentification = 62;
  static constexpr std::size_t kMaxDigiName = 7;
  // commSend's wait for the transmitter gives up after this many passes:
  // the machine moves bytes at every safe point, so longer never ends.
  static constexpr int kMaxSendPasses = 100000;

  explicit CommDispatcher(EmulatedPc& pc, SerialWiring* wiring = nullptr);

  void commLoadDefaultPorts(DoorInfo& door) override;
  void commSetPortTable(const DoorInfo& door) override;
  std::string commSelectFossil(bool extendedFossil) override;
  std::string commSelectDigiBoard() override;
  void commSelectInternal() override;
  void commOpen(std::uint8_t port) override;
  bool portReady() const override { return state_.portReady; }
  void commSetSpeed(std::int32_t speed) override;
  void commSend(std::uint8_t byte) override;
  std::uint8_t commReceive() override;
  bool commCarrier() override;
  bool commCharsWaiting() override;
  void commDrain() override;
  void commClose(std::uint8_t port) override;

  const CommLayerState& state() const { return state_; }
  CommLayerState& state() { return state_; }
  UartDriver& uart() { return uart_; }

 private:
  Registers call(std::uint8_t function, std::uint8_t al = 0);
  Registers call(Registers regs);
  bool internalPortValid() const { return state_.currentPort >= 1 && state_.currentPort <= UartDriver::kPorts; }
  std::uint16_t currentBase() const { return state_.livePorts[state_.currentPort - 1].base; }
  void sendInternal(std::uint8_t byte);
  void sendDigiBoard(std::uint8_t byte);

  EmulatedPc& pc_;
  SerialWiring* wiring_;
  CommLayerState state_;
  UartDriver uart_;
};

}  // namespace bh
