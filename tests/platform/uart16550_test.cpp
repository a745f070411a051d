// The emulated 16550's registers, as a driver sees them through the ports.
#include "platform/uart16550.h"

#include <gtest/gtest.h>

#include "support/fake_connection.h"

namespace bh {
namespace {

constexpr std::uint16_t kBase = 0x3F8;
constexpr std::uint16_t kRbr = kBase, kIer = kBase + 1, kIir = kBase + 2, kLcr = kBase + 3, kMcr = kBase + 4,
                        kLsr = kBase + 5, kMsr = kBase + 6;

class Uart16550Test : public ::testing::Test {
 protected:
  void SetUp() override { pc.attach(uart, kBase, Uart16550::kRegisterSpan, 4); }
  FakeConnection line;
  Uart16550 uart{line};
  EmulatedPc pc;
};

TEST_F(Uart16550Test, DivisorLatchSharesTheFirstTwoRegistersAndSetsTheLineSpeed) {
  pc.outb(kIer, 0x05);
  pc.outb(kLcr, 0x83);
  pc.outb(kRbr, 0x03);
  pc.outb(kIer, 0x00);
  EXPECT_EQ(pc.inb(kRbr), 0x03);
  EXPECT_EQ(pc.inb(kIer), 0x00);
  EXPECT_EQ(line.speed, 0);  // not until the latch is closed
  pc.outb(kLcr, 0x03);
  EXPECT_EQ(line.speed, 38400);
  EXPECT_EQ(uart.divisor(), 3);
  EXPECT_EQ(pc.inb(kIer), 0x05);
  EXPECT_EQ(pc.inb(kLcr), 0x03);
  EXPECT_TRUE(line.sent.empty());  // divisor bytes are not data
}

TEST_F(Uart16550Test, TransmitRegisterSendsAtOnceAndStaysEmpty) {
  pc.outb(kRbr, 'A');
  pc.outb(kRbr, 0xFF);
  EXPECT_EQ(line.sent, "A\xff");
  EXPECT_EQ(pc.inb(kLsr) & 0x60, 0x60);
}

TEST_F(Uart16550Test, BytesArriveOnlyWithDtrAndOneAtATime) {
  line.deliver("ab");
  pc.service();
  EXPECT_EQ(pc.inb(kLsr) & 0x01, 0);
  pc.outb(kMcr, 0x01);
  pc.service();
  EXPECT_EQ(pc.inb(kLsr) & 0x01, 0x01);
  EXPECT_EQ(line.incoming.size(), 1u);  // the buffer holds one byte; nothing overruns
  EXPECT_EQ(pc.inb(kRbr), 'a');
  EXPECT_EQ(pc.inb(kLsr) & 0x01, 0);
  pc.service();
  EXPECT_EQ(pc.inb(kRbr), 'b');
}

TEST_F(Uart16550Test, InterruptIdentificationFollowsPriority) {
  pc.outb(kMcr, 0x01);
  line.deliver("x");
  pc.service();
  line.carrier = false;
  pc.service();              // carrier change latched in the modem status
  pc.outb(kIer, 0x0F);       // also raises the transmit interrupt
  EXPECT_EQ(pc.inb(kIir), 0x04);
  pc.inb(kRbr);
  EXPECT_EQ(pc.inb(kIir), 0x02);  // reading it as the cause clears it
  EXPECT_EQ(pc.inb(kIir), 0x00);
  EXPECT_EQ(pc.inb(kMsr), 0x0B);  // carrier, DSR and CTS changed, now off
  EXPECT_EQ(pc.inb(kIir), 0x01);
  pc.outb(kRbr, 'z');        // the holding register empties again at once
  EXPECT_EQ(pc.inb(kIir), 0x02);
}

TEST_F(Uart16550Test, ModemStatusFollowsTheConnection) {
  EXPECT_EQ(pc.inb(kMsr), 0xBB);  // DCD, DSR and CTS came up
  EXPECT_EQ(pc.inb(kMsr), 0xB0);
  line.carrier = false;
  EXPECT_EQ(pc.inb(kMsr), 0x0B);  // all three dropped
  EXPECT_EQ(pc.inb(kMsr), 0x00);
  line.carrier = true;
  EXPECT_EQ(pc.inb(kMsr), 0xBB);
}

TEST_F(Uart16550Test, Out2GatesTheInterruptLine) {
  int taken = 0;
  pc.setVector(0x0C, {[](void* owner, Registers&) { ++*static_cast<int*>(owner); }, &taken});
  pc.outb(0x21, 0xEF);
  pc.outb(kIer, 0x02);
  EXPECT_EQ(taken, 0);
  pc.outb(kMcr, 0x08);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(pc.inb(kMcr), 0x08);
}

}  // namespace
}  // namespace bh
