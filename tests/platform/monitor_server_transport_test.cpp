// The monitor server over a transport of the test's own: what it tells a
// monitor and takes from one is the same whatever carries the bytes, and a
// connection that takes nothing holds nothing up. Built for both platforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/monitor_server.h"

namespace bh {
namespace {

using monitor::Frame;
using monitor::FrameType;

// One monitor's end of a connection.
struct MonitorWire {
  std::string toMonitor;
  std::string fromMonitor;
  std::size_t room = std::numeric_limits<std::size_t>::max();  // bytes toMonitor may hold
  PeerHandler handler;
  bool closed = false;  // the server let go of it

  void send(FrameType type, std::string_view payload) {
    monitor::appendFrame(fromMonitor, type, payload);
    handler(PeerEvents{true, false, false});
  }
  std::vector<Frame> frames() const {
    monitor::FrameReader reader("HRFCXE");
    std::vector<Frame> out;
    reader.feed(toMonitor, out);
    return out;
  }
};

class MonitorWirePeer : public MonitorPeer {
 public:
  explicit MonitorWirePeer(MonitorWire& wire) : wire_(wire) {}
  ~MonitorWirePeer() override { wire_.closed = true; }
  long write(std::string_view data) override {
    const std::size_t n = std::min(data.size(), wire_.room - std::min(wire_.room, wire_.toMonitor.size()));
    wire_.toMonitor.append(data.substr(0, n));
    return static_cast<long>(n);
  }
  long read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, wire_.fromMonitor.size());
    std::copy_n(wire_.fromMonitor.data(), n, buffer);
    wire_.fromMonitor.erase(0, n);
    return static_cast<long>(n);
  }
  void watchOutput(bool) override {}
  bool mayAttach() const override { return true; }

 private:
  MonitorWire& wire_;
};

class MonitorWireListener : public MonitorListener {
 public:
  std::optional<std::string> open(const std::string&, std::function<void()> onConnect) override {
    onConnect_ = std::move(onConnect);
    return std::nullopt;
  }
  bool listening() const override { return static_cast<bool>(onConnect_); }
  bool retry() override { return listening(); }
  std::unique_ptr<MonitorPeer> accept(PeerHandler handler) override {
    if (waiting_.empty()) return nullptr;
    MonitorWire* wire = waiting_.back();
    waiting_.pop_back();
    wire->handler = std::move(handler);
    return std::make_unique<MonitorWirePeer>(*wire);
  }
  void close() override {}
  void connect(MonitorWire& wire) {
    waiting_.push_back(&wire);
    onConnect_();
  }

 private:
  std::function<void()> onConnect_;
  std::vector<MonitorWire*> waiting_;
};

class MonitorOverAnyTransport : public ::testing::Test {
 protected:
  void start(MonitorLimits limits = {}) {
    auto listener = std::make_unique<MonitorWireListener>();
    listener_ = listener.get();
    server_ = std::make_unique<MonitorServer>(console_, std::move(listener), limits);
    server_->setHello([] { return monitor::NodeHello{"1", "JOHN SMITH", "handle 3", 600, 0}; });
    ASSERT_FALSE(server_->open("node 1").has_value());
  }
  void attach(MonitorWire& wire) {
    listener_->connect(wire);
    wire.send(FrameType::attach, monitor::magic);
  }

  TextConsole console_;
  // The monitors' ends outlive the server, which tells them the end.
  MonitorWire first_;
  MonitorWire second_;
  MonitorWireListener* listener_ = nullptr;
  std::unique_ptr<MonitorServer> server_;
};

TEST_F(MonitorOverAnyTransport, AMonitorIsToldTheNodeGetsTheScreenAndItsKeysReachTheDoor) {
  start();
  console_.write("Press <ENTER> To Continue");
  MonitorWire& wire = first_;
  attach(wire);
  const std::vector<Frame> opening = wire.frames();
  ASSERT_EQ(opening.size(), 3u);
  EXPECT_EQ(opening[0].type, FrameType::hello);
  EXPECT_EQ(opening[1].type, FrameType::role);
  EXPECT_EQ(opening[1].payload, "\x01");
  TextConsole mirror;
  ASSERT_TRUE(monitor::applyScreen(opening[2].type, opening[2].payload, mirror));
  EXPECT_EQ(mirror.cell(1, 1).ch, 'P');

  console_.write("!");
  server_->present();
  ASSERT_EQ(wire.frames().size(), 4u);
  EXPECT_EQ(wire.frames()[3].type, FrameType::changes);

  wire.send(FrameType::keys, std::string("\0;a", 3));  // F1, then a
  std::string keys;
  while (server_->keyWaiting()) keys.push_back(static_cast<char>(server_->takeKey()));
  EXPECT_EQ(keys, std::string("\0;a", 3));
}

// A connection that takes nothing more after the opening: the door's turns
// go on, what it is owed stays bounded, and it is dropped at the stuck
// bound while the monitor beside it goes on being served.
TEST_F(MonitorOverAnyTransport, AConnectionThatTakesNothingIsDroppedAndHoldsNothingUp) {
  MonitorLimits limits;
  limits.stuckWait = std::chrono::milliseconds(0);
  start(limits);
  MonitorWire& stalled = first_;
  stalled.room = 64;  // part of the opening frames only
  MonitorWire& good = second_;
  attach(stalled);
  attach(good);
  ASSERT_EQ(server_->monitorCount(), 2u);
  const auto before = std::chrono::steady_clock::now();
  while (!stalled.closed && std::chrono::steady_clock::now() - before < std::chrono::seconds(5)) {
    console_.write("x");
    server_->present();
  }
  EXPECT_TRUE(stalled.closed);
  EXPECT_EQ(stalled.toMonitor.size(), 64u);
  EXPECT_EQ(server_->monitorCount(), 1u);
  EXPECT_FALSE(good.closed);
  EXPECT_EQ(good.frames().back().type, FrameType::changes);
}

}  // namespace
}  // namespace bh
