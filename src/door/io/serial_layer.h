// The serial port layer as the rest of the door sees it: the dispatcher's
// operations, whichever driver (FOSSIL, DigiBoard or the internal UART) does
// the work behind them. Nothing here is called in local mode.
#pragma once

#include <cstdint>
#include <string>

namespace bh {

struct DoorInfo;

class SerialLayer {
 public:
  virtual ~SerialLayer() = default;

  // Port table: the built-in COM1-COM4 addresses and IRQs into the door info
  // record, and the record's (possibly edited) table into the live one.
  virtual void commLoadDefaultPorts(DoorInfo& door) = 0;
  virtual void commSetPortTable(const DoorInfo& door) = 0;

  // Driver choice. The FOSSIL answers its identification text, the DigiBoard
  // its version text.
  virtual std::string commSelectFossil(bool extendedFossil) = 0;
  virtual std::string commSelectDigiBoard() = 0;
  virtual void commSelectInternal() = 0;

  virtual void commOpen(std::uint8_t port) = 0;
  // Set by commOpen: the driver accepted the port.
  virtual bool portReady() const = 0;
  virtual void commSetSpeed(std::int32_t speed) = 0;

  virtual void commSend(std::uint8_t byte) = 0;
  // 0 when nothing is waiting.
  virtual std::uint8_t commReceive() = 0;
  virtual bool commCarrier() = 0;
  virtual bool commCharsWaiting() = 0;
  // Waits until all output has been sent.
  virtual void commDrain() = 0;
  virtual void commClose(std::uint8_t port) = 0;
};

}  // namespace bh
