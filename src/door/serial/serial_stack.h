// The whole serial side of the door for one caller's connection: the PC with
// a 16550 on the caller's line, a resident FOSSIL and DigiBoard driver on
// the same line, and the dispatcher the door talks to. Whichever driver the
// control file names, the bytes reach the caller.
//
// Wiring a run:
//   auto serial = makeSerialStack(connection);
//   ctx.platform.serial = &serial->dispatcher;
//   // when the idle wait returns because input may have arrived:
//   serial->service();
//
// The stack follows the door's choices: the driver it selects is the one
// resident on interrupt 14h, and the port it opens (1..4, at the address and
// IRQ of the door's port table) is where the caller's line is. Output is
// handed to the connection byte by byte; the connection gathers it and
// commDrain ends in Connection::flush, whichever driver is in use.
#pragma once

#include <memory>
#include <string_view>

#include "door/serial/comm_dispatcher.h"
#include "platform/digiboard_services.h"
#include "platform/emulated_pc.h"
#include "platform/fossil_services.h"
#include "platform/uart16550.h"

namespace bh {

class Connection;

struct SerialStack : SerialWiring {
  explicit SerialStack(Connection& line,
                       std::string_view fossilIdentification = FossilServices::kOwnIdentification);
  SerialStack(const SerialStack&) = delete;
  SerialStack& operator=(const SerialStack&) = delete;

  // Lets the machine take in what the connection delivered.
  void service() { pc.service(); }

  void driverChosen(CommDriver driver) override;
  void portChosen(std::uint8_t port, UartPortAddress address) override;

  EmulatedPc pc;
  Uart16550 uart;
  FossilServices fossil;
  DigiBoardServices digiBoard;
  CommDispatcher dispatcher;
};

std::unique_ptr<SerialStack> makeSerialStack(Connection& line);

}  // namespace bh
