// The internal UART driver on the emulated PC: line set-up, rings and status
// bits, the interrupt handler and IRQs shared between ports.
#include "door/serial/uart_driver.h"

#include <gtest/gtest.h>

#include "platform/uart16550.h"
#include "support/case_names.h"
#include "support/fake_connection.h"

namespace bh {
namespace {

// Wires three UARTs, each with its own connection, to an emulated PC and runs the driver on it.
// Bytes delivered to a connection reach the driver's rings when the PC is serviced and the
// interrupt handler runs.
class UartDriverTest : public ::testing::Test {
 protected:
  // COM1 and COM3 share IRQ 4, as the built-in table has them.
  void SetUp() override {
    pc.attach(uart1, 0x3F8, Uart16550::kRegisterSpan, 4);
    pc.attach(uart2, 0x2F8, Uart16550::kRegisterSpan, 3);
    pc.attach(uart3, 0x3E8, Uart16550::kRegisterSpan, 4);
  }
  // Runs the machine until the UART side has taken all the delivered bytes, or for 1000 turns at
  // most so that a stuck handler cannot hang the test. The bytes are then read back with readAll.
  void serviceUntilTaken(FakeConnection& line) {
    for (int i = 0; i < 1000 && !line.incoming.empty(); ++i) pc.service();
  }
  std::string readAll(int port) {
    std::string got;
    while (driver.bytesWaiting(port)) got.push_back(static_cast<char>(driver.uartRead(port)));
    return got;
  }
  // IRQs 0 to 7 have their mask bits in port 0x21 and 8 to 15 in 0xA1, and a set bit means masked.
  // IRQ 10 reads 0xA1 and tests bit 10 & 7 = 2.
  bool irqMasked(int irq) { return (pc.inb(irq > 7 ? 0xA1 : 0x21) >> (irq & 7)) & 1; }

  // Tests change entries after the driver has been built and expect the next open to use them.
  // Index 0 is port 1.
  LivePortTable table{{{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}};
  EmulatedPc pc;
  FakeConnection line1, line2, line3;
  Uart16550 uart1{line1}, uart2{line2}, uart3{line3};
  UartDriver driver{pc, table};
};

// A requested line setting and the register values it must lead to. The list also holds requests
// the UART cannot meet, to pin down what they turn into.
struct LineCase {
  std::int32_t speed;
  int dataBits;
  char parity;
  int stopBits;
  // The divisor is 115200 over the speed, rounded down: 9600 gives 12. Speeds under 300, zero and
  // negative ones included, end at 384, which is 300 bits per second; speeds above 115200 end at
  // 1.
  std::uint16_t divisor;
  // Bits 0 and 1 hold the data bits less 5, bit 2 asks for two stop bits and bits 3 to 5 choose
  // the parity. So 7 bits, even, 1 stop is 2 + 0x18 = 0x1A. The unusable 9, X, 3 falls back to 8
  // bits, no parity, 1 stop, 0x03.
  std::uint8_t lineControl;
  friend void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.speed << " " << c.dataBits << c.parity << c.stopBits;
  }
};

class UartSetLineTest : public UartDriverTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(UartSetLineTest, ProgramsDivisorAndLineControl) {
  const LineCase& c = GetParam();
  ASSERT_TRUE(driver.uartOpen(1, 64, 64));
  driver.uartSetLine(1, c.speed, c.dataBits, c.parity, c.stopBits);
  EXPECT_EQ(uart1.divisor(), c.divisor);
  EXPECT_EQ(uart1.lineControl(), c.lineControl);
  // DTR, RTS and OUT2. On a PC, OUT2 connects the UART to its IRQ line, so without 0x08 no
  // interrupt would arrive.
  EXPECT_EQ(uart1.modemControl(), 0x0B);
  // The connection learns the speed the divisor really gives, not the one asked for: 56000 gives
  // divisor 2 and therefore 57600.
  EXPECT_EQ(line1.speed, 115200 / c.divisor);
  // The low divisor byte shares its register with the transmitter and is reached only while the
  // divisor latch is selected. Written at the wrong moment, it would go out to the caller as data.
  EXPECT_TRUE(line1.sent.empty());
}

INSTANTIATE_TEST_SUITE_P(Speeds, UartSetLineTest,
                         ::testing::Values(LineCase{110, 8, 'N', 1, 384, 0x03}, LineCase{0, 8, 'N', 1, 384, 0x03},
                                           LineCase{-1200, 8, 'N', 1, 384, 0x03}, LineCase{300, 8, 'N', 1, 384, 0x03},
                                           LineCase{2400, 8, 'N', 1, 48, 0x03}, LineCase{38400, 8, 'N', 1, 3, 0x03},
                                           LineCase{56000, 8, 'N', 1, 2, 0x03}, LineCase{115200, 8, 'N', 1, 1, 0x03},
                                           LineCase{460800, 8, 'N', 1, 1, 0x03}, LineCase{9600, 7, 'e', 1, 12, 0x1A},
                                           LineCase{9600, 5, 'O', 2, 12, 0x0C}, LineCase{9600, 8, 'M', 1, 12, 0x2B},
                                           LineCase{9600, 6, 's', 2, 12, 0x3D}, LineCase{9600, 9, 'X', 3, 12, 0x03}),
                         testing::ByText());

TEST_F(UartDriverTest, OpenTakesTheIrqAndCloseGivesItBack) {
  // IRQ 4 arrives at vector 8 + 4 = 0x0C. The old vector is kept here to compare with what closing
  // puts back.
  const InterruptVector bios = pc.getVector(0x0C);
  ASSERT_TRUE(driver.uartOpen(1, 64, 64));
  EXPECT_EQ(pc.getVector(0x0C), driver.handlerVector());
  EXPECT_FALSE(irqMasked(4));
  // Receive, line status and modem status interrupts are on. The transmit interrupt, 0x02, stays
  // off while there is nothing to send.
  EXPECT_EQ(pc.inb(0x3F9), 0x0D);
  driver.uartClose(1);
  EXPECT_EQ(pc.getVector(0x0C), bios);
  EXPECT_TRUE(irqMasked(4));
  EXPECT_EQ(pc.inb(0x3F9), 0x00);          // the interrupt enable found at open
  EXPECT_EQ(uart1.modemControl(), 0x0B);   // DTR stays on: the modem does not hang up

  // A port opened again takes the IRQ again and works.
  ASSERT_TRUE(driver.uartOpen(1, 64, 64));
  driver.uartSetLine(1, 38400, 8, 'N', 1);
  line1.deliver("ok");
  serviceUntilTaken(line1);
  EXPECT_EQ(readAll(1), "ok");
  driver.uartWrite(1, '!');
  EXPECT_EQ(line1.sent, "!");
}

TEST_F(UartDriverTest, PortsSharingAnIrqKeepItUntilTheLastOneCloses) {
  const InterruptVector bios = pc.getVector(0x0C);
  ASSERT_TRUE(driver.uartOpen(1, 64, 64));
  ASSERT_TRUE(driver.uartOpen(3, 64, 64));
  driver.uartSetLine(1, 38400, 8, 'N', 1);
  driver.uartSetLine(3, 38400, 8, 'N', 1);
  line1.deliver("one");
  line3.deliver("three");
  serviceUntilTaken(line1);
  serviceUntilTaken(line3);
  EXPECT_EQ(readAll(1), "one");
  EXPECT_EQ(readAll(3), "three");

  driver.uartClose(1);
  // Port 3 still depends on IRQ 4, so closing port 1 must neither mask it nor restore the old
  // vector. Either would cut port 3 off, which the bytes that follow would show.
  EXPECT_FALSE(irqMasked(4));
  EXPECT_EQ(pc.getVector(0x0C), driver.handlerVector());
  line3.deliver("still");
  serviceUntilTaken(line3);
  EXPECT_EQ(readAll(3), "still");
  driver.uartWrite(3, 'x');
  EXPECT_EQ(line3.sent, "x");

  driver.uartClose(3);
  EXPECT_TRUE(irqMasked(4));
  EXPECT_EQ(pc.getVector(0x0C), bios);
}

TEST_F(UartDriverTest, AHighIrqIsTakenThroughTheCascadeAndAcknowledgedOnBothControllers) {
  table[1] = {0x2F8, 10};
  // Attaches the same UART again with IRQ 10, to match the changed table entry. IRQs from 8 up
  // start at vector 0x70, so this one arrives at 0x72.
  pc.attach(uart2, 0x2F8, Uart16550::kRegisterSpan, 10);
  const InterruptVector bios = pc.getVector(0x72);
  ASSERT_TRUE(driver.uartOpen(2, 64, 64));
  driver.uartSetLine(2, 19200, 8, 'N', 1);
  EXPECT_EQ(pc.getVector(0x72), driver.handlerVector());
  // The second controller reports to the first through IRQ 2, so that must be unmasked as well or
  // IRQ 10 would never reach the processor.
  EXPECT_FALSE(irqMasked(2));
  EXPECT_FALSE(irqMasked(10));
  // Each byte is its own interrupt: the second arrives only if the first was
  // acknowledged on both controllers.
  for (char c : std::string("abc")) {
    line2.deliver(std::string(1, c));
    pc.service();
  }
  EXPECT_EQ(readAll(2), "abc");
  driver.uartClose(2);
  EXPECT_TRUE(irqMasked(10));
  EXPECT_EQ(pc.getVector(0x72), bios);
}

TEST_F(UartDriverTest, AFullInputRingDropsTheNextByteAndFlagsIt) {
  ASSERT_TRUE(driver.uartOpen(1, 2048, 64));
  driver.uartSetLine(1, 38400, 8, 'N', 1);
  std::string sent(2049, '\0');
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + 1);
  // Delivered in two parts so that the exactly full ring can be checked before the byte too many
  // arrives. All 2048 places are usable: the ring is full here, but nothing has overflowed.
  line1.deliver(sent.substr(0, 2048));
  serviceUntilTaken(line1);
  EXPECT_EQ(driver.status(1) & (kUartInputEmpty | kUartInputFull | kUartInputOverflow), kUartInputFull);
  EXPECT_TRUE(driver.bytesWaiting(1));
  line1.deliver(sent.substr(2048));
  serviceUntilTaken(line1);
  EXPECT_EQ(driver.status(1) & (kUartInputFull | kUartInputOverflow), kUartInputFull | kUartInputOverflow);

  // One read makes room and clears both flags. What remains is bytes 1 to 2047 in order, so the
  // byte dropped was the newcomer and not the oldest.
  EXPECT_EQ(driver.uartRead(1), static_cast<std::uint8_t>(sent[0]));
  EXPECT_EQ(driver.status(1) & (kUartInputFull | kUartInputOverflow), 0);
  EXPECT_EQ(readAll(1), sent.substr(1, 2047));
  EXPECT_EQ(driver.status(1) & kUartInputEmpty, kUartInputEmpty);
  EXPECT_EQ(driver.uartRead(1), 0);
}

TEST_F(UartDriverTest, OutputLeavesThroughTheTransmitInterruptAndDrainEnds) {
  ASSERT_TRUE(driver.uartOpen(1, 64, 8));
  driver.uartSetLine(1, 38400, 8, 'N', 1);
  const std::string text = "a longer line than the ring";
  // 27 characters go through a ring of 8, so a full ring must make room by sending before it takes
  // more, with nothing lost or reordered.
  for (char c : text) driver.uartWrite(1, static_cast<std::uint8_t>(c));
  driver.uartDrain(1);
  EXPECT_EQ(line1.sent, text);
  EXPECT_EQ(driver.status(1) & kUartOutputEmpty, kUartOutputEmpty);
  // With the ring empty the transmit interrupt must be off again, as there is nothing left for it
  // to send.
  EXPECT_EQ(pc.inb(0x3F9) & 0x02, 0);
}

TEST_F(UartDriverTest, AFullOutputRingThatCannotDrainDropsAndFlags) {
  ASSERT_TRUE(driver.uartOpen(1, 64, 4));
  driver.uartSetLine(1, 38400, 8, 'N', 1);
  pc.disableInterrupts();  // the handler cannot run
  // Four bytes fill the ring and the fifth finds no room. With the handler held off, uartWrite
  // must give up and flag the loss rather than wait for ever.
  for (char c : std::string("12345")) driver.uartWrite(1, static_cast<std::uint8_t>(c));
  EXPECT_EQ(driver.status(1) & (kUartOutputFull | kUartOutputOverflow), kUartOutputFull | kUartOutputOverflow);
  EXPECT_TRUE(line1.sent.empty());
  // The pending interrupt is taken as soon as interrupts are allowed, without a service() call,
  // and the four kept bytes go out.
  pc.enableInterrupts();
  EXPECT_EQ(line1.sent, "1234");
  EXPECT_EQ(driver.status(1) & (kUartOutputFull | kUartOutputOverflow), 0);
}

TEST_F(UartDriverTest, SetLineAndPurgeEmptyTheRings) {
  ASSERT_TRUE(driver.uartOpen(1, 64, 64));
  driver.uartSetLine(1, 38400, 8, 'N', 1);
  line1.deliver("typed ahead");
  serviceUntilTaken(line1);
  ASSERT_TRUE(driver.bytesWaiting(1));
  driver.uartSetLine(1, 9600, 8, 'N', 1);
  EXPECT_FALSE(driver.bytesWaiting(1));
  // Compares the whole status, so no full or overflow flag may be left over either.
  EXPECT_EQ(driver.status(1), kUartInputEmpty | kUartOutputEmpty);

  line1.deliver("again");
  serviceUntilTaken(line1);
  // The letter names the direction and may be in either case: O clears output and must leave the
  // input alone, i clears input.
  driver.uartPurge(1, 'O');
  EXPECT_TRUE(driver.bytesWaiting(1));
  driver.uartPurge(1, 'i');
  EXPECT_FALSE(driver.bytesWaiting(1));
}

TEST_F(UartDriverTest, BadPortsAreRefusedAndOperationsOnThemDoNothing) {
  EXPECT_FALSE(driver.uartOpen(0, 64, 64));
  EXPECT_FALSE(driver.uartOpen(5, 64, 64));
  EXPECT_FALSE(driver.uartOpen(1, 0, 64));
  // IRQs end at 15, so this entry makes port 4 unusable although its number is valid.
  table[3] = {0x2E8, 16};
  EXPECT_FALSE(driver.uartOpen(4, 64, 64));
  ASSERT_TRUE(driver.uartOpen(1, 64, 64));
  EXPECT_FALSE(driver.uartOpen(1, 64, 64));

  driver.uartWrite(2, 'x');
  driver.uartWrite(9, 'x');
  driver.uartSetLine(2, 2400, 8, 'N', 1);
  driver.uartDrain(2);
  driver.uartClose(2);
  EXPECT_EQ(driver.uartRead(2), 0);
  EXPECT_EQ(driver.uartRead(-1), 0);
  EXPECT_TRUE(line2.sent.empty());
  // Port 2 was never opened, so its UART keeps the divisor it started with; a speed of 2400 would
  // have made it 48.
  EXPECT_EQ(uart2.divisor(), 12);
  EXPECT_TRUE(driver.isOpen(1));
  driver.uartCloseAll();
  EXPECT_FALSE(driver.isOpen(1));
}

// A UART that reports a line-status error until its line status is read,
// and logs what the handler does about it.
class ErrorUart : public IoDevice {
 public:
  std::uint8_t readRegister(std::uint16_t offset) override {
    if (offset == 1) return ier;
    // The interrupt identification register: 0x06 reports a line-status interrupt, 0x01 says
    // nothing is pending.
    if (offset == 2) return pending() ? 0x06 : 0x01;
    if (offset == 5) {
      log += "L";
      error = false;
    }
    return 0;
  }
  void writeRegister(std::uint16_t offset, std::uint8_t value) override {
    if (offset == 1) {
      ier = value;
      // Logged only once armed, so the writes made while the port is opened stay out of the log.
      if (armed) log += "I" + std::to_string(value);
    }
    if (offset == 4) mcr = value;
  }
  // The request reaches the IRQ line only with OUT2 set in the modem control register, as on a
  // PC's serial port.
  bool interruptLine() const override { return (mcr & 0x08) && pending(); }
  bool pending() const { return error && (ier & 0x04); }
  std::uint8_t ier = 0, mcr = 0;
  bool error = false, armed = false;
  std::string log;
};

TEST_F(UartDriverTest, ALineStatusInterruptReadsTheStatusAndRearmsTheTransmitter) {
  ErrorUart device;
  pc.attach(device, 0x2E8, Uart16550::kRegisterSpan, 3);
  ASSERT_TRUE(driver.uartOpen(4, 64, 64));
  pc.outb(0x2E9, 0x0F);  // as while sending
  device.armed = true;
  for (int round = 0; round < 2; ++round) {
    device.log.clear();
    device.error = true;
    pc.service();
    // L is the status read that clears the error. Then the transmit interrupt is switched off (13,
    // 0x0D) and on again (15, 0x0F), which makes a UART with an empty transmitter raise it anew,
    // so sending goes on.
    EXPECT_EQ(device.log, "LI13I15") << round;  // the second round needs the first's end-of-interrupt
  }
}

}  // namespace
}  // namespace bh
