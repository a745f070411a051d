// The dispatcher's FOSSIL and DigiBoard columns against a scripted driver on
// interrupt 14h: the registers each operation passes and how it reads the
// answers.
#include "door/serial/comm_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "door/config/door_info.h"
#include "support/case_names.h"

namespace bh {
namespace {

// putText() writes at offset 0 of this segment, so each text replaces the one before it.
constexpr std::uint16_t kTextSegment = 0x3000;

// Puts a scripted driver behind interrupt 14h. Each call is recorded in `calls` and then handed to
// `answer`, which plays the driver by changing the registers. A test sets up the driver, runs
// dispatcher operations and checks the recorded registers, usually after calls.clear() has dropped
// those of the set-up.
class CommDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { pc.setVector(0x14, {&entry, this}); }
  // The vector holds a plain function and an owner pointer, so `this` comes back as owner.
  static void entry(void* owner, Registers& regs) {
    auto* self = static_cast<CommDispatcherTest*>(owner);
    // Recorded before the answer changes the registers, so `calls` shows what the dispatcher
    // passed and not what it got back.
    self->calls.push_back(regs);
    if (self->answer) self->answer(regs);
  }
  void putText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      pc.poke(kTextSegment, static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(text[i]));
    }
    // The closing zero ends the text, so the rest of a longer one written earlier is not read.
    pc.poke(kTextSegment, static_cast<std::uint16_t>(text.size()), 0);
  }
  // A FOSSIL whose 1Bh points at `identification` and whose 04h answers `init`.
  void fossil(std::string_view identification, std::uint16_t init = 0x1954) {
    putText(identification);
    answer = [this, init](Registers& r) {
      if (r.ah() == 0x1B) {
        // The info block lies where the caller's ES:DI points. Bytes 4 to 7 hold the far pointer
        // to the identification, offset first and then segment.
        pc.pokeWord(r.es, static_cast<std::uint16_t>(r.di + 4), 0);
        pc.pokeWord(r.es, static_cast<std::uint16_t>(r.di + 6), kTextSegment);
        r.ax = 19;
      } else if (r.ah() == 0x04) {
        r.ax = init;
      } else if (r.ah() == 0x03) {
        r.ax = status;
      } else if (r.ah() == 0x02) {
        r.ax = received;
      } else if (r.ah() == 0x01) {
        r.ax = sendAnswer;
      }
    };
  }
  std::vector<std::uint8_t> functions() const {
    std::vector<std::uint8_t> out;
    for (const Registers& r : calls) out.push_back(r.ah());
    return out;
  }
  // The pointer leads into `calls` and is good only until the next interrupt call, which may move
  // the vector. Null means that the function was not called.
  const Registers* lastCall(std::uint8_t function) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->ah() == function) return &*it;
    }
    return nullptr;
  }

  // Must be declared before the dispatcher, which is constructed with it.
  EmulatedPc pc;
  CommDispatcher serial{pc};
  std::vector<Registers> calls;
  // When empty, a call is still recorded but returns with its registers unchanged, like a vector
  // with no driver behind it.
  std::function<void(Registers&)> answer;
  // These three are read at the time of each call, so a test can change them without installing
  // the driver again.
  std::uint16_t status = 0;
  std::uint16_t received = 0;
  std::uint16_t sendAnswer = 0x2000;
};

struct SpeedCase {
  std::int32_t speed;
  bool bnu;
  std::uint8_t al;
  std::uint16_t bxcx;
  // The suffix keeps apart the speeds that are listed both with and without BNU, such as 2400.
  friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.speed << (c.bnu ? " BNU" : ""); }
};

class FossilSpeedTest : public CommDispatcherTest, public ::testing::WithParamInterface<SpeedCase> {};

// The low five bits of AL are always 00011, for eight data bits, no parity and one stop bit, and
// the upper three carry the speed: 9600 gives 111 00011 = E3h. Speeds above 19200 reuse low codes,
// so 57600 looks like 300. An odd speed such as 110 or 2401 gets 03h, the code of 19200, while
// 76801 goes up to the step of 115200. With BNU, speeds above 38400 use other codes and also load
// BX and CX.
TEST_P(FossilSpeedTest, SendsTheSpeedCodeWithEightNoneOne) {
  const SpeedCase& c = GetParam();
  fossil(c.bnu ? "BNU FOSSIL 1.70" : "Plain FOSSIL 2.0");
  serial.commSelectFossil(false);
  serial.commOpen(2);
  calls.clear();
  serial.commSetSpeed(c.speed);
  ASSERT_EQ(functions(), std::vector<std::uint8_t>{0x00});
  EXPECT_EQ(calls[0].al(), c.al);
  EXPECT_EQ(calls[0].bx, c.bxcx);
  EXPECT_EQ(calls[0].cx, c.bxcx);
  // Ports count from 1 in the dispatcher and from 0 in DX, so port 2 is passed as 1.
  EXPECT_EQ(calls[0].dx, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FossilSpeedTest,
    ::testing::Values(SpeedCase{300, false, 0x43, 0}, SpeedCase{600, false, 0x63, 0}, SpeedCase{1200, false, 0x83, 0},
                      SpeedCase{2400, false, 0xA3, 0}, SpeedCase{4800, false, 0xC3, 0}, SpeedCase{9600, false, 0xE3, 0},
                      SpeedCase{9601, false, 0x03, 0}, SpeedCase{19200, false, 0x03, 0}, SpeedCase{38400, false, 0x23, 0},
                      SpeedCase{57600, false, 0x43, 0}, SpeedCase{76800, false, 0x63, 0}, SpeedCase{76801, false, 0x83, 0},
                      SpeedCase{115200, false, 0x83, 0}, SpeedCase{110, false, 0x03, 0}, SpeedCase{0, false, 0x03, 0},
                      SpeedCase{2401, false, 0x03, 0}, SpeedCase{19200, true, 0x03, 0}, SpeedCase{38400, true, 0x23, 0},
                      SpeedCase{38401, true, 0x63, 0x69DC}, SpeedCase{57600, true, 0x63, 0x69DC},
                      SpeedCase{57601, true, 0x83, 0x69DC}, SpeedCase{115200, true, 0x83, 0x69DC},
                      SpeedCase{2400, true, 0xA3, 0}),
    testing::ByText());

TEST_F(CommDispatcherTest, FossilIdentificationIsReadThroughTheInfoBlock) {
  const std::string longText(70, 'x');
  fossil(longText);
  // Of the 70 characters only 62 are taken over.
  EXPECT_EQ(serial.commSelectFossil(false), std::string(62, 'x'));
  ASSERT_EQ(functions(), std::vector<std::uint8_t>{0x1B});
  EXPECT_EQ(calls[0].cx, 19);
  EXPECT_EQ(calls[0].dx, 0);
  EXPECT_EQ(calls[0].es, CommDispatcher::kDataSegment);
  EXPECT_FALSE(serial.state().bnuFossil);

  // Lower case counts too: "bnu" anywhere in the text marks the driver.
  fossil("my bnu driver");
  EXPECT_EQ(serial.commSelectFossil(false), "my bnu driver");
  EXPECT_TRUE(serial.state().bnuFossil);
  EXPECT_EQ(serial.state().commDriver, CommDriver::driverFossil);

  answer = nullptr;  // nothing answers: no text, and no crash
  EXPECT_EQ(serial.commSelectFossil(false), "");
}

TEST_F(CommDispatcherTest, FossilOpenInitialisesAndIsReadyOnlyOn1954) {
  fossil("F");
  serial.commSelectFossil(false);
  calls.clear();
  serial.commOpen(3);
  EXPECT_EQ(functions(), (std::vector<std::uint8_t>{0x05, 0x04}));
  EXPECT_EQ(calls[1].bx, 0);
  EXPECT_EQ(calls[1].dx, 2);
  EXPECT_TRUE(serial.portReady());

  // Only the answer to 04h changes. The driver stays selected, so the next open alone decides that
  // the port is not ready.
  fossil("F", 0x0000);
  serial.commOpen(1);
  EXPECT_FALSE(serial.portReady());

  calls.clear();
  serial.commClose(1);
  EXPECT_EQ(functions(), std::vector<std::uint8_t>{0x05});
}

TEST_F(CommDispatcherTest, ExtendedFossilOnlyPurgesAndIsAlwaysReady) {
  // The 0 for 04h would leave a plain FOSSIL not ready, so the readiness below cannot come from
  // that answer.
  fossil("F", 0x0000);
  serial.commSelectFossil(true);
  calls.clear();
  serial.commOpen(1);
  EXPECT_EQ(functions(), (std::vector<std::uint8_t>{0x09, 0x0A}));
  EXPECT_TRUE(serial.portReady());
  serial.commSetSpeed(38400);
  // Still the two calls of the open: setting the speed does not reach the driver.
  EXPECT_EQ(functions().size(), 2u);
}

TEST_F(CommDispatcherTest, FossilBytesAndStatus) {
  fossil("F");
  serial.commSelectFossil(false);
  serial.commOpen(1);
  calls.clear();
  status = 0x6000;  // nothing waiting, no carrier
  EXPECT_EQ(serial.commReceive(), 0);
  // The status is asked first, and 02h is not called while no byte is waiting.
  EXPECT_EQ(lastCall(0x02), nullptr);
  EXPECT_FALSE(serial.commCarrier());
  EXPECT_FALSE(serial.commCharsWaiting());

  // 0100h says that a byte is waiting and 0080h that the carrier is there; 6000h above had
  // neither.
  status = 0x6188;
  received = 0x0041;
  EXPECT_TRUE(serial.commCarrier());
  EXPECT_TRUE(serial.commCharsWaiting());
  EXPECT_EQ(serial.commReceive(), 'A');

  serial.commSend(0xFF);
  ASSERT_NE(lastCall(0x01), nullptr);
  EXPECT_EQ(lastCall(0x01)->al(), 0xFF);
  serial.commDrain();
  EXPECT_EQ(functions().back(), 0x08);
}

struct DigiCase {
  const char* name;   // what 06h/FFh points at
  bool versionFails;
  std::uint16_t version, versionAx;
  bool boardFails;
  std::uint8_t board;
  const char* expected;
  friend void PrintTo(const DigiCase& c, std::ostream* os) { *os << c.expected; }
};

class DigiVersionTest : public CommDispatcherTest, public ::testing::WithParamInterface<DigiCase> {};

// The text is built from three calls: the name, cut to seven characters, then the version and then
// the board. With a version it reads name, " Version[n] : ", board and the AX of the version call,
// so "DIGIXYZWV", 3, board 4 and 12 give "DIGIXYZ Version[3] : PC/Xi12". Without one, the board
// and a space follow the name directly. An unknown board shows its number, and a failed board call
// adds nothing.
TEST_P(DigiVersionTest, BuildsTheVersionText) {
  const DigiCase& c = GetParam();
  putText(c.name);
  answer = [&](Registers& r) {
    if (r.ah() != 0x06) return;
    if (r.al() == 0xFF) {
      r.es = kTextSegment;
      r.bx = 0;
    } else if (r.al() == 0x01) {
      if (c.versionFails) {
        // AH = FFh reports the failure, and the board is still asked for afterwards: the count
        // below is three in each case.
        r.ax = 0xFF00;
      } else {
        r.bx = c.version;
        r.ax = c.versionAx;
      }
    } else if (r.al() == 0x02) {
      r.ax = c.boardFails ? 0xFF00 : c.board;
    }
  };
  EXPECT_EQ(serial.commSelectDigiBoard(), c.expected);
  EXPECT_EQ(serial.state().commDriver, CommDriver::driverDigiBoard);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].ax, 0x06FF);
  EXPECT_EQ(calls[1].ax, 0x0601);
  EXPECT_EQ(calls[2].ax, 0x0602);
  EXPECT_EQ(calls[2].bx, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, DigiVersionTest,
                         ::testing::Values(DigiCase{"DIGIXYZWV", false, 3, 12, false, 4, "DIGIXYZ Version[3] : PC/Xi12"},
                                           DigiCase{"XI", true, 0, 0, false, 1, "XICOM/Xi "},
                                           DigiCase{"D", false, 515, 0, true, 0, "D Version[515] : 0"},
                                           DigiCase{"D", false, 1, 7, false, 2, "D Version[1] : MC/Xi7"},
                                           DigiCase{"D", true, 0, 0, false, 3, "DPC/Xe "},
                                           DigiCase{"D", true, 0, 0, false, 5, "DPC/Xm "},
                                           DigiCase{"D", true, 0, 0, false, 0, "D0 "},
                                           DigiCase{"", true, 0, 0, false, 200, "200 "}),
                         testing::ByText());

TEST_F(CommDispatcherTest, DigiBoardOpenChecksThePort) {
  serial.commSelectDigiBoard();
  answer = [](Registers& r) {
    // Only channel 1 exists, which is port 2 for the dispatcher. Port 1 asks for channel 0 and is
    // refused.
    if (r.ah() == 0x0C) r.setAh(r.dx == 1 ? 0x00 : 0xFF);
  };
  calls.clear();
  serial.commOpen(2);
  EXPECT_TRUE(serial.portReady());
  EXPECT_EQ(functions(), (std::vector<std::uint8_t>{0x0C, 0xF4, 0x05}));
  EXPECT_EQ(calls[1].al(), 0);
  EXPECT_EQ(calls[2].al(), 0);
  serial.commOpen(1);
  EXPECT_FALSE(serial.portReady());

  // The failed open does not keep these operations from the driver, but the three of them make
  // only two calls.
  calls.clear();
  serial.commSetSpeed(57600);
  serial.commDrain();
  serial.commClose(1);
  EXPECT_EQ(functions(), (std::vector<std::uint8_t>{0x09, 0x11}));
}

TEST_F(CommDispatcherTest, DigiBoardSendWaitsForTheTransmitterWhileTheCarrierLasts) {
  serial.commSelectDigiBoard();
  bool carrier = true;
  bool ready = false;
  int statusCalls = 0;
  answer = [&](Registers& r) {
    if (r.ah() == 0x01) r.ax = 0x0000;  // sent, transmitter now busy
    if (r.ah() == 0x03) {
      // The third poll raises the count to 3 and finds the transmitter free, so 'a' goes out after
      // three status calls.
      ready = ++statusCalls >= 3;  // busy for two status polls
      r.ax = static_cast<std::uint16_t>((ready ? 0x2000 : 0) | (carrier ? 0x80 : 0));
    }
  };
  serial.commOpen(1);  // not ready until a status says so
  calls.clear();
  serial.commSend('a');
  EXPECT_EQ(functions(), (std::vector<std::uint8_t>{0x03, 0x03, 0x03, 0x01}));
  EXPECT_EQ(calls.back().al(), 'a');

  calls.clear();
  carrier = false;
  // Keeps the transmitter busy for about a hundred more polls, so only the lost carrier can end
  // the wait after the first one.
  statusCalls = -100;
  serial.commSend('b');
  EXPECT_EQ(functions(), std::vector<std::uint8_t>{0x03});  // carrier gone: not sent
}

TEST_F(CommDispatcherTest, DigiBoardReceiveDropsBytesWithErrorBits) {
  serial.commSelectDigiBoard();
  std::uint16_t got = 0;
  bool dataReady = false;
  answer = [&](Registers& r) {
    if (r.ah() == 0x03) r.ax = dataReady ? 0x0100 : 0x0000;
    if (r.ah() == 0x02) r.ax = got;
  };
  serial.commOpen(1);
  calls.clear();
  EXPECT_EQ(serial.commReceive(), 0);
  EXPECT_EQ(lastCall(0x02), nullptr);
  dataReady = true;
  // These four bits together make the mask 8Eh in AH. The driver does hand over the 'k' each time,
  // but one error bit is enough to turn it into 0.
  for (std::uint16_t errors : {0x0200, 0x0400, 0x0800, 0x8000}) {
    got = static_cast<std::uint16_t>(errors | 'k');
    EXPECT_EQ(serial.commReceive(), 0) << errors;
  }
  got = 0x7100 | 'k';  // bits outside 8Eh do not count
  EXPECT_EQ(serial.commReceive(), 'k');
}

TEST_F(CommDispatcherTest, InternalOpenClosesEveryOpenPortFirst) {
  serial.commSelectInternal();
  serial.commOpen(1);
  EXPECT_TRUE(serial.portReady());
  serial.commOpen(2);
  EXPECT_TRUE(serial.portReady());
  EXPECT_FALSE(serial.uart().isOpen(1));
  EXPECT_TRUE(serial.uart().isOpen(2));
  serial.commOpen(2);  // closed and opened again
  EXPECT_TRUE(serial.portReady());
  // Port 0 opens nothing, yet the operations after it must still return quietly, with no carrier
  // and a 0 for the byte.
  serial.commOpen(0);
  EXPECT_FALSE(serial.portReady());
  EXPECT_FALSE(serial.commCarrier());
  serial.commSend('x');
  serial.commDrain();
  EXPECT_EQ(serial.commReceive(), 0);
  EXPECT_TRUE(calls.empty());  // the internal driver never calls interrupt 14h
}

TEST_F(CommDispatcherTest, PortTableGoesFromTheDefaultsThroughTheDoorRecord) {
  DoorInfo door;
  // Values unlike the defaults, so an entry that is not overwritten shows up.
  door.portAddress = {1, 2, 3, 4};
  door.portIrq = {9, 9, 9, 9};
  serial.commLoadDefaultPorts(door);
  EXPECT_EQ(door.portAddress, (std::array<std::uint16_t, 4>{0x3F8, 0x2F8, 0x3E8, 0x2E8}));
  EXPECT_EQ(door.portIrq, (std::array<std::uint8_t, 4>{4, 3, 4, 3}));
  // Only the second entry changes, which shows that the live table takes the edited record and
  // leaves the other ports at their defaults.
  door.portAddress[1] = 0x2E0;
  door.portIrq[1] = 11;
  serial.commSetPortTable(door);
  EXPECT_EQ(serial.state().livePorts[1].base, 0x2E0);
  EXPECT_EQ(serial.state().livePorts[1].irq, 11);
  EXPECT_EQ(serial.state().livePorts[0].base, 0x3F8);
}

}  // namespace
}  // namespace bh
