// The emulated PC's bus, interrupt controllers, vectors and memory.
#include "platform/emulated_pc.h"

#include <gtest/gtest.h>

#include <vector>

namespace bh {
namespace {

// A device whose interrupt line the test raises and lowers by writing its
// one register.
class LineDevice : public IoDevice {
 public:
  // The value tells which register was reached: offset 7 reads as 0x47.
  std::uint8_t readRegister(std::uint16_t offset) override { return static_cast<std::uint8_t>(0x40 + offset); }
  void writeRegister(std::uint16_t, std::uint8_t value) override { line = value != 0; }
  bool interruptLine() const override { return line; }
  bool tick() override {
    ++ticks;
    return false;
  }
  bool news() override { return hasNews; }
  bool line = false;
  bool hasNews = true;
  int ticks = 0;
};

// Records which vectors ran; sends an end-of-interrupt unless told not to.
struct Recorder {
  EmulatedPc* pc = nullptr;
  std::vector<std::uint8_t> taken;
  bool acknowledge = true;
  // Starts true and is only ever cleared, so one handler entered with interrupts enabled is enough
  // to fail the check.
  bool interruptsOffInside = true;
  std::uint8_t current = 0;

  static void entry(void* owner, Registers&) {
    auto* self = static_cast<Recorder*>(owner);
    self->taken.push_back(self->current);
    if (self->pc->interruptsEnabled()) self->interruptsOffInside = false;
    if (!self->acknowledge) return;
    // Vectors from 0x70 up come through the second controller, which needs its own
    // end-of-interrupt besides the first one's. Without it the level would stay in service and
    // block the next request.
    if (self->current >= 0x70) self->pc->outb(0xA0, 0x20);
    self->pc->outb(0x20, 0x20);
  }
};

class EmulatedPcTest : public ::testing::Test {
 protected:
  void SetUp() override { recorder.pc = &pc; }
  // Puts the recorder on a vector; each vector gets its own thunk so the
  // recorder knows which one ran.
  template <std::uint8_t N>
  void hook() {
    // The vector number is a template argument, so the lambda captures nothing and can serve as a
    // plain function pointer; the recorder travels as the owner.
    pc.setVector(N, {[](void* owner, Registers& regs) {
                       static_cast<Recorder*>(owner)->current = N;
                       Recorder::entry(owner, regs);
                     },
                     &recorder});
  }
  // Writing 0 first makes a fresh rising edge even when the line was left high. Both writes go
  // through the bus, which gives the PC the chance to see each level.
  void raise(std::uint16_t port) {
    pc.outb(port, 0);
    pc.outb(port, 1);
  }

  EmulatedPc pc;
  Recorder recorder;
  LineDevice com1, com2, high;
};

TEST_F(EmulatedPcTest, PortsReachTheirDeviceAndNothingElseAnswersFF) {
  pc.attach(com1, 0x3F8, 8, 4);
  EXPECT_EQ(pc.inb(0x3F8), 0x40);
  EXPECT_EQ(pc.inb(0x3FF), 0x47);
  EXPECT_EQ(pc.inb(0x400), 0xFF);
  EXPECT_EQ(pc.inb(0x3F7), 0xFF);
  // Attaching the same device again moves it: the old ports go back to answering 0xFF.
  pc.attach(com1, 0x2F8, 8, 3);  // moved
  EXPECT_EQ(pc.inb(0x3F8), 0xFF);
  EXPECT_EQ(pc.inb(0x2F9), 0x41);
}

TEST_F(EmulatedPcTest, AMaskedRequestIsHeldUntilUnmasked) {
  hook<0x0C>();
  pc.attach(com1, 0x3F8, 8, 4);
  EXPECT_EQ(pc.inb(0x21), 0xFF);
  raise(0x3F8);
  EXPECT_TRUE(recorder.taken.empty());
  // A clear mask bit lets its IRQ through: 0xEF clears bit 4, and IRQ 4 arrives at vector 0x08 + 4
  // = 0x0C. The held request is delivered within this write.
  pc.outb(0x21, 0xEF);
  EXPECT_EQ(recorder.taken, std::vector<std::uint8_t>{0x0C});
  EXPECT_TRUE(recorder.interruptsOffInside);
  EXPECT_TRUE(pc.interruptsEnabled());
}

TEST_F(EmulatedPcTest, NothingIsDeliveredWhileInterruptsAreDisabled) {
  hook<0x0C>();
  pc.attach(com1, 0x3F8, 8, 4);
  pc.outb(0x21, 0xEF);
  pc.disableInterrupts();
  raise(0x3F8);
  // A port read and a service call are both occasions to deliver, and neither may do so while
  // interrupts are off.
  pc.inb(0x3F8);
  pc.service();
  EXPECT_TRUE(recorder.taken.empty());
  pc.enableInterrupts();
  EXPECT_EQ(recorder.taken, std::vector<std::uint8_t>{0x0C});
}

TEST_F(EmulatedPcTest, ALineHeldHighAsksOnceAndAFreshEdgeAsksAgain) {
  hook<0x0C>();
  pc.attach(com1, 0x3F8, 8, 4);
  pc.outb(0x21, 0xEF);
  raise(0x3F8);
  // The line is already high, so this write makes no new edge and must not count as a second
  // request.
  pc.outb(0x3F8, 1);
  pc.service();
  EXPECT_EQ(recorder.taken.size(), 1u);
  raise(0x3F8);
  EXPECT_EQ(recorder.taken.size(), 2u);
}

TEST_F(EmulatedPcTest, LowerIrqGoesFirstAndALevelInServiceBlocksLowerOnes) {
  hook<0x0B>();
  hook<0x0C>();
  pc.attach(com1, 0x3F8, 8, 4);
  pc.attach(com2, 0x2F8, 8, 3);
  pc.disableInterrupts();
  pc.outb(0x21, 0xE7);
  raise(0x3F8);
  raise(0x2F8);
  // With no end-of-interrupt sent, IRQ 3 stays in service after its handler returns, which is what
  // holds IRQ 4 back.
  recorder.acknowledge = false;
  pc.enableInterrupts();
  EXPECT_EQ(recorder.taken, std::vector<std::uint8_t>{0x0B});  // IRQ 4 waits for IRQ 3's end
  EXPECT_EQ(pc.inb(0x21) & 0x18, 0);
  pc.outb(0x20, 0x0B);  // read the in-service register
  EXPECT_EQ(pc.inb(0x20), 0x08);
  recorder.acknowledge = true;
  // Ends IRQ 3 by hand, and IRQ 4 is delivered at once. Acknowledging has to be on again before
  // this, or IRQ 4 would remain in service and the last read would not be 0.
  pc.outb(0x20, 0x20);
  EXPECT_EQ(recorder.taken, (std::vector<std::uint8_t>{0x0B, 0x0C}));
  EXPECT_EQ(pc.inb(0x20), 0x00);
}

TEST_F(EmulatedPcTest, HighIrqsReachTheProcessorThroughTheCascade) {
  hook<0x72>();
  pc.attach(high, 0x100, 8, 10);
  // IRQ 10 is input 2 of the second controller, so 0xFB clears bit 2 and the vector is 0x70 + 2 =
  // 0x72.
  pc.outb(0xA1, 0xFB);
  raise(0x100);
  EXPECT_TRUE(recorder.taken.empty());  // IRQ 2 on the first controller is still masked
  pc.outb(0x21, 0xFB);
  EXPECT_EQ(recorder.taken, std::vector<std::uint8_t>{0x72});
  raise(0x100);  // both controllers were acknowledged, so it asks again
  EXPECT_EQ(recorder.taken.size(), 2u);
}

TEST_F(EmulatedPcTest, AnUnclaimedIrqIsAcknowledgedByTheDefaultVector) {
  pc.attach(com1, 0x3F8, 8, 4);
  pc.outb(0x21, 0xEF);
  raise(0x3F8);
  pc.outb(0x20, 0x0B);
  // Nothing is left in service although no handler was hooked; otherwise the second request below
  // would be blocked.
  EXPECT_EQ(pc.inb(0x20), 0x00);
  hook<0x0C>();
  raise(0x3F8);
  EXPECT_EQ(recorder.taken.size(), 1u);
}

TEST_F(EmulatedPcTest, TimePassingTakesInOnlyLinesThatHaveNews) {
  pc.attach(com1, 0x3F8, 8, 4);
  pc.attach(com2, 0x2F8, 8, 3);
  com1.hasNews = com2.hasNews = false;
  pc.service();
  EXPECT_EQ(com1.ticks + com2.ticks, 0);
  com2.hasNews = true;  // one line has news: every device has its look
  pc.service();
  EXPECT_EQ(com1.ticks, 1);
  EXPECT_EQ(com2.ticks, 1);
}

TEST_F(EmulatedPcTest, SoftwareInterruptsReachTheirVectorOrChangeNothing) {
  Registers regs;
  regs.ax = 0x1234;
  pc.intr(0x14, regs);
  EXPECT_EQ(regs.ax, 0x1234);
  pc.setVector(0x14, {[](void*, Registers& r) { r.ax = 0x1954; }, nullptr});
  pc.intr(0x14, regs);
  EXPECT_EQ(regs.ax, 0x1954);
  EXPECT_TRUE(pc.interruptsEnabled());
}

// An address is segment * 16 + offset: 2000:0010 and 2001:0000 are both 0x20010, with the low byte
// of a word first. FFFF:0010 gives 0x100000, one past the last byte, and lands on address 0.
TEST_F(EmulatedPcTest, MemoryIsAddressedBySegmentAndOffsetAndWrapsAtOneMegabyte) {
  pc.pokeWord(0x2000, 0x0010, 0xBEEF);
  EXPECT_EQ(pc.peek(0x2001, 0x0000), 0xEF);
  EXPECT_EQ(pc.peek(0x2001, 0x0001), 0xBE);
  pc.poke(0xFFFF, 0x0010, 0x5A);
  EXPECT_EQ(pc.peek(0x0000, 0x0000), 0x5A);
}

}  // namespace
}  // namespace bh
