/*
 * Keeps the emulated machine in step with the dispatcher, which calls back into the stack to
 * install the chosen driver and move the caller's line to the opened port.
 */
#include "door/serial/serial_stack.h"

namespace bh {

SerialStack::SerialStack(Connection& line, std::string_view fossilIdentification)
    : uart(line), fossil(pc, line, fossilIdentification), digiBoard(pc, line), dispatcher(pc, this) {
  const UartPortAddress com1 = kDefaultComPorts[0];
  pc.attach(uart, com1.base, Uart16550::kRegisterSpan, com1.irq);
  fossil.install();
}

void SerialStack::driverChosen(CommDriver driver) {
  if (driver == CommDriver::driverDigiBoard) {
    digiBoard.install();
  } else {
    fossil.install();
  }
}

// A port out of range leaves the line where it was. The zero-based number matches the DX that the
// dispatcher sends.
void SerialStack::portChosen(std::uint8_t port, UartPortAddress address) {
  if (port < 1 || port > UartDriver::kPorts) return;
  const auto driverPort = static_cast<std::uint16_t>(port - 1);
  fossil.setPort(driverPort);
  digiBoard.setPort(driverPort);
  pc.attach(uart, address.base, Uart16550::kRegisterSpan, address.irq);
}

std::unique_ptr<SerialStack> makeSerialStack(Connection& line) { return std::make_unique<SerialStack>(line); }

}  // namespace bh
