// A serial line's carrier and speed through the port layer's fake (Wine
// offers no ports to test on): the bytes the caller sent before DCD dropped
// reach the door, then the line is gone; the door's speed reaches the port.
#include "platform/windows/com_port.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/windows/windows_scratch.h"

namespace bh::win {
namespace {

class FakeComPort : public ComPort {
 public:
  bool carrier() override { return dcd; }
  void setSpeed(std::int32_t bitsPerSecond) override { speeds.push_back(bitsPerSecond); }

  bool dcd = true;
  std::vector<std::int32_t> speeds;
};

TEST(ComPort, KeysBeforeTheCarrierDropsArriveThenTheLineIsGone) {
  wintest::SocketPair line;  // the port's bytes
  auto port = std::make_shared<FakeComPort>();
  SocketEnds ends = socketEnds(reinterpret_cast<HANDLE>(line.door));
  HandleLink link(carrierInput(std::move(ends.input), port), std::move(ends.output), {});
  link.onSpeed([port](std::int32_t bps) { port->setSpeed(bps); });
  link.setSpeed(2400);
  EXPECT_EQ(port->speeds, std::vector<std::int32_t>{2400});

  line.send("6q");
  std::string got;
  const ULONGLONG until = GetTickCount64() + 5000;
  while (got.size() < 2 && GetTickCount64() < until) {
    if (link.byteWaiting())
      got.push_back(static_cast<char>(link.readByte()));
    else
      WaitForSingleObject(link.readyEvent(), 50);
  }
  EXPECT_EQ(got, "6q");
  EXPECT_TRUE(link.connected());
  port->dcd = false;  // the modem hung up
  line.send("y");
  const ULONGLONG drop = GetTickCount64() + 5000;
  while (link.connected() && GetTickCount64() < drop) WaitForSingleObject(link.readyEvent(), 50);
  EXPECT_FALSE(link.connected());
}

}  // namespace
}  // namespace bh::win
