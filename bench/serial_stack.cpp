// How much the emulated serial machine costs per byte: bytes sent to the
// caller and bytes received from the caller through each of the three
// drivers, with a connection that only counts.
#include <chrono>
#include <cstdio>
#include <string>

#include "door/config/door_info.h"
#include "door/serial/serial_stack.h"
#include "platform/connection.h"
#include "bench/machine_load.h"

namespace {

class CountingConnection : public bh::Connection {
 public:
  bool connected() override { return true; }
  bool byteWaiting() override { return pending > 0; }
  // The byte handed out must not be zero, because measure counts a received byte only when
  // commReceive gives something other than 0.
  int readByte() override { return pending > 0 ? (--pending, 'k') : -1; }
  void writeByte(std::uint8_t) override { ++written; }
  void flush() override {}
  int inputDescriptor() const override { return -1; }
  long pending = 0;
  long written = 0;
};

enum class Driver { internal, fossil, digiBoard };

// Each call builds its own connection and serial stack, so no driver inherits counts or port state
// from the one before. The port table is set before the driver is selected, and the port is opened
// before its speed is set.
void measure(const char* name, Driver driver) {
  using Clock = std::chrono::steady_clock;
  CountingConnection line;
  auto stack = bh::makeSerialStack(line);
  bh::CommDispatcher& serial = stack->dispatcher;
  bh::DoorInfo door;
  serial.commLoadDefaultPorts(door);
  serial.commSetPortTable(door);
  if (driver == Driver::fossil) serial.commSelectFossil(false);
  if (driver == Driver::digiBoard) serial.commSelectDigiBoard();
  if (driver == Driver::internal) serial.commSelectInternal();
  serial.commOpen(1);
  serial.commSetSpeed(38400);

  constexpr long bytes = 2'000'000;
  auto start = Clock::now();
  for (long i = 0; i < bytes; ++i) {
    if (serial.commCarrier()) serial.commSend(static_cast<std::uint8_t>(i));
  }
  // Inside the timed span, so that output still held in the stack counts towards the cost of
  // sending.
  serial.commDrain();
  const double sendNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / bytes;

  // Set only now, so the sending loop ran with no input waiting.
  line.pending = bytes;
  long got = 0;
  start = Clock::now();
  // The limit of four polls per byte, 8,000,000 in all, ends the loop even when bytes fail to
  // arrive; the printed count then stays below 2,000,000.
  for (long polls = 0; got < bytes && polls < 4 * bytes; ++polls) {
    if (serial.commCarrier() && serial.commCharsWaiting() && serial.commReceive() != 0) ++got;
  }
  const double receiveNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / bytes;

  std::printf("%-10s send %6.1f ns/byte (carrier test + send), receive %6.1f ns/byte (key poll), %ld/%ld bytes  (%s)\n",
              name, sendNs, receiveNs, line.written, got, bh::bench::machineLoad().c_str());
}

}  // namespace

int main() {
  measure("internal", Driver::internal);
  measure("fossil", Driver::fossil);
  measure("digiboard", Driver::digiBoard);
  return 0;
}
