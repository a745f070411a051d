// Bytes both ways between the dispatcher and a caller's connection, through
// each of the three drivers on the emulated machine.
#include "door/serial/serial_stack.h"

#include <gtest/gtest.h>

#include "door/config/door_info.h"
#include "support/fake_connection.h"

namespace bh {
namespace {

enum class Driver { internal, fossil, digiBoard };

// One run of the suite: which driver to select, and the port, base address and IRQ to put in the
// door's table. PrintTo makes a failed test show the case's name instead of a dump of its bytes.
struct StackCase {
  const char* name;
  Driver driver;
  // Counted from 1, so open() writes this port's table entry at index port - 1.
  std::uint8_t port;
  std::uint16_t base;  // the port's entry in the door's table
  std::uint8_t irq;
  friend void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }
};

// Each TEST_P below runs once per StackCase in the list near the end, so one body checks the three
// drivers against the same expectations.
class SerialStackTest : public ::testing::TestWithParam<StackCase> {
 protected:
  // Start-up's calling order, as the door layer makes it.
  void open(std::int32_t speed) {
    const StackCase& c = GetParam();
    DoorInfo door;
    // The defaults are loaded before the case's own base and IRQ are written, so that what
    // commSetPortTable receives is the case's entry among default ones. The table is handed over
    // before a driver is selected and the port opened.
    serial.commLoadDefaultPorts(door);
    door.portAddress[c.port - 1] = c.base;
    door.portIrq[c.port - 1] = c.irq;
    serial.commSetPortTable(door);
    if (c.driver == Driver::fossil) serial.commSelectFossil(false);
    if (c.driver == Driver::digiBoard) serial.commSelectDigiBoard();
    if (c.driver == Driver::internal) serial.commSelectInternal();
    serial.commOpen(c.port);
    // Setting the speed comes last and discards input already received, so the tests deliver their
    // bytes only after open() has returned.
    serial.commSetSpeed(speed);
  }
  void send(std::string_view bytes) {
    for (char c : bytes) serial.commSend(static_cast<std::uint8_t>(c));
  }
  std::string receiveAll() {
    std::string got;
    // The limit of 100 reads turns a driver that reports input without end into a failed
    // comparison instead of a hang. It also means this helper suits short input only.
    for (int i = 0; i < 100 && serial.commCharsWaiting(); ++i) got.push_back(static_cast<char>(serial.commReceive()));
    return got;
  }

  FakeConnection line;
  // Declaration order matters here: the stack is built on line, and serial is bound to a member of
  // the stack, so line must be constructed first and destroyed last.
  std::unique_ptr<SerialStack> stack = makeSerialStack(line);
  SerialLayer& serial = stack->dispatcher;
};

TEST_P(SerialStackTest, BytesReachTheCallerAndComeBack) {
  open(38400);
  ASSERT_TRUE(serial.portReady());
  EXPECT_TRUE(serial.commCarrier());

  const std::string screen("\x1b[2J\xc9\xcd\xbb Hello\xff\x00!", 13);
  send(screen);
  EXPECT_EQ(line.sent, screen);

  EXPECT_FALSE(serial.commCharsWaiting());
  // A read with nothing waiting returns 0 at once. A received zero byte looks the same, so
  // commCharsWaiting is the way to tell them apart.
  EXPECT_EQ(serial.commReceive(), 0);
  line.deliver(std::string("6\r\xff", 3));
  EXPECT_EQ(receiveAll(), std::string("6\r\xff", 3));
  EXPECT_FALSE(serial.commCharsWaiting());

  send("bye");
  // Draining must reach as far as the connection: at least one flush, and a flushed count equal to
  // all that was sent, so no tail is left behind in a ring.
  serial.commDrain();
  EXPECT_GE(line.flushes, 1);
  EXPECT_EQ(line.flushedBytes, line.sent.size());
  serial.commClose(GetParam().port);
}

// A paste or a flood bigger than any ring reaches a door that keeps
// reading: the line hands bytes over no faster than they are read.
TEST_P(SerialStackTest, AFloodBiggerThanTheRingsArrivesWhole) {
  open(115200);
  std::string flood(5000, '\0');
  // The values run from 1 to 255 and start again: index 254 gives 255, index 255 gives 1. Zero is
  // left out because an empty read returns it. The period of 255 differs from a power of two, so
  // losing or repeating 256 bytes would shift the pattern and show up in the comparison.
  for (std::size_t i = 0; i < flood.size(); ++i) flood[i] = static_cast<char>(1 + i % 255);
  line.deliver(flood);
  std::string got;
  // Allows four polls for each of the 5000 bytes, so a stalled driver ends in a failed comparison
  // rather than an endless loop.
  for (int polls = 0; polls < 20000 && got.size() < flood.size(); ++polls) {
    if (serial.commCarrier() && serial.commCharsWaiting()) got.push_back(static_cast<char>(serial.commReceive()));
  }
  EXPECT_EQ(got, flood);
}

TEST_P(SerialStackTest, NothingIsSentOnceTheCarrierIsGone) {
  open(19200);
  send("ab");
  // The first two bytes went out while the carrier was up. From here a send must return normally
  // but add nothing to line.sent.
  line.carrier = false;
  EXPECT_FALSE(serial.commCarrier());
  send("cd");
  EXPECT_EQ(line.sent, "ab");
  serial.commDrain();  // returns although the caller is gone
  serial.commClose(GetParam().port);
}

// The caller's link opens on first use; that must be when the port opens.
class WatchedConnection : public FakeConnection {
 public:
  bool connected() override { return note(FakeConnection::connected()); }
  bool byteWaiting() override {
    ++inputChecks;
    return note(FakeConnection::byteWaiting());
  }
  // There is no result to pass through here, so note gets a dummy value just to record the use.
  void writeByte(std::uint8_t byte) override {
    note(true);
    FakeConnection::writeByte(byte);
  }
  bool note(bool result) {
    touched = true;
    return result;
  }
  // Set by the first use and not reset, so it answers whether the connection was used at all up to
  // the moment of the check.
  bool touched = false;
  int inputChecks = 0;
};

TEST_P(SerialStackTest, TheConnectionIsFirstUsedWhenThePortOpens) {
  WatchedConnection watched;
  auto own = makeSerialStack(watched);
  const StackCase& c = GetParam();
  DoorInfo door;
  own->dispatcher.commLoadDefaultPorts(door);
  own->dispatcher.commSetPortTable(door);
  if (c.driver == Driver::fossil) own->dispatcher.commSelectFossil(false);
  if (c.driver == Driver::digiBoard) own->dispatcher.commSelectDigiBoard();
  if (c.driver == Driver::internal) own->dispatcher.commSelectInternal();
  // Servicing the machine with a driver selected but no port open must leave the connection alone
  // too, not just the selection calls.
  own->service();
  EXPECT_FALSE(watched.touched);
  own->dispatcher.commOpen(c.port);
  own->dispatcher.commSetSpeed(2400);
  EXPECT_TRUE(own->dispatcher.commCarrier());
  EXPECT_TRUE(watched.touched);
}

// The door tests the carrier before every byte it sends; on a real link a
// look for input is a system call, so sending must not make one.
TEST_P(SerialStackTest, SendingDoesNotLookForInput) {
  WatchedConnection watched;
  auto own = makeSerialStack(watched);
  const StackCase& c = GetParam();
  if (c.driver == Driver::fossil) own->dispatcher.commSelectFossil(false);
  if (c.driver == Driver::digiBoard) own->dispatcher.commSelectDigiBoard();
  if (c.driver == Driver::internal) own->dispatcher.commSelectInternal();
  own->dispatcher.commOpen(c.port);
  own->dispatcher.commSetSpeed(2400);
  // Opening the port and setting its speed may look for input. Clearing the count here limits the
  // check to the hundred carrier tests and sends.
  watched.inputChecks = 0;
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(own->dispatcher.commCarrier());
    own->dispatcher.commSend('x');
  }
  EXPECT_EQ(watched.sent.size(), 100u);
  EXPECT_EQ(watched.inputChecks, 0);
  // The counter is shown to work: asking for input must raise it, so the zero above cannot come
  // from a count that nothing drives.
  watched.deliver("k");
  EXPECT_TRUE(own->dispatcher.commCharsWaiting());
  EXPECT_GE(watched.inputChecks, 1);
}

// The internal driver gets the unusual entries: an IRQ above 7, which sits on the second interrupt
// controller, and a base address away from the standard ones. The names become part of the test
// names, so they must be unique and use letters and digits only.
INSTANTIATE_TEST_SUITE_P(Drivers, SerialStackTest,
                         ::testing::Values(StackCase{"InternalCom1", Driver::internal, 1, 0x3F8, 4},
                                           StackCase{"InternalCom3OnIrq10", Driver::internal, 3, 0x3E8, 10},
                                           StackCase{"InternalCom2Moved", Driver::internal, 2, 0x2E0, 5},
                                           StackCase{"FossilCom1", Driver::fossil, 1, 0x3F8, 4},
                                           StackCase{"FossilCom2", Driver::fossil, 2, 0x2F8, 3},
                                           StackCase{"DigiBoardCom1", Driver::digiBoard, 1, 0x3F8, 4},
                                           StackCase{"DigiBoardCom4", Driver::digiBoard, 4, 0x2E8, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both halves use the same connection and port, with no close between them, so the second speed
// shows that calls now go through the newly selected driver.
TEST(SerialStack, LineSpeedFollowsTheDriver) {
  FakeConnection line;
  auto stack = makeSerialStack(line);
  stack->dispatcher.commSelectInternal();
  stack->dispatcher.commOpen(1);
  stack->dispatcher.commSetSpeed(2400);
  EXPECT_EQ(line.speed, 2400);

  stack->dispatcher.commSelectFossil(false);
  stack->dispatcher.commOpen(1);
  stack->dispatcher.commSetSpeed(9600);
  EXPECT_EQ(line.speed, 9600);
}

TEST(SerialStack, ServiceMovesArrivedBytesIntoTheRing) {
  FakeConnection line;
  auto stack = makeSerialStack(line);
  stack->dispatcher.commSelectInternal();
  stack->dispatcher.commOpen(1);
  stack->dispatcher.commSetSpeed(38400);
  line.deliver("xy");
  // No read has been made yet, so an empty line.incoming afterwards means the bytes were taken in
  // by servicing alone. The two reads then find them in order.
  stack->service();
  EXPECT_TRUE(line.incoming.empty());
  EXPECT_EQ(stack->dispatcher.commReceive(), 'x');
  EXPECT_EQ(stack->dispatcher.commReceive(), 'y');
}

TEST(SerialStack, OurDriversIdentifyThemselves) {
  FakeConnection line;
  auto stack = makeSerialStack(line);
  EXPECT_EQ(stack->dispatcher.commSelectFossil(false), FossilServices::kOwnIdentification);
  EXPECT_FALSE(stack->dispatcher.state().bnuFossil);
  EXPECT_EQ(stack->dispatcher.commSelectDigiBoard(), "BHDigi Version[2] : PC/Xi1");
}

TEST(SerialStack, NothingWaitsRightAfterTheSpeedIsSet) {
  FakeConnection line;
  auto stack = makeSerialStack(line);
  CommDispatcher& serial = stack->dispatcher;
  serial.commSelectInternal();
  serial.commOpen(1);
  line.deliver("noise");
  stack->service();
  // Confirms that the noise has reached the ring before the speed is set; otherwise the checks
  // after it could pass without anything having been discarded.
  ASSERT_TRUE(serial.uart().bytesWaiting(1));
  serial.commSetSpeed(9600);
  EXPECT_FALSE(serial.commCharsWaiting());
  EXPECT_EQ(serial.commReceive(), 0);
}

TEST(SerialStack, AnExtendedFossilOpenThrowsAwayWhatWasTypedAhead) {
  FakeConnection line;
  auto stack = makeSerialStack(line);
  CommDispatcher& serial = stack->dispatcher;
  serial.commSelectFossil(true);
  serial.commOpen(1);
  line.deliver("old");
  stack->service();
  // The old bytes have left the connection by now, so the second open has to discard what the
  // driver side holds.
  ASSERT_TRUE(line.incoming.empty());
  serial.commOpen(1);
  EXPECT_TRUE(serial.portReady());
  EXPECT_FALSE(serial.commCharsWaiting());
  line.deliver("new");
  // No service() call comes before this: asking for waiting characters is enough to bring new
  // input in, and the first one read is from after the reopening.
  EXPECT_TRUE(serial.commCharsWaiting());
  EXPECT_EQ(serial.commReceive(), 'n');
}

TEST(SerialStack, ABnuFossilGetsTheHighSpeedsOnItsLine) {
  FakeConnection line;
  // Built directly so that the FOSSIL driver can be given another identification;
  // makeSerialStack(line) leaves it at our own, which is not taken for BNU.
  SerialStack stack(line, "BNU 1.70 on a caller's line");
  stack.dispatcher.commSelectFossil(false);
  stack.dispatcher.commOpen(1);
  ASSERT_TRUE(stack.dispatcher.portReady());
  stack.dispatcher.commSetSpeed(57600);
  EXPECT_EQ(line.speed, 57600);
  stack.dispatcher.commSetSpeed(115200);
  EXPECT_EQ(line.speed, 115200);
}

}  // namespace
}  // namespace bh
