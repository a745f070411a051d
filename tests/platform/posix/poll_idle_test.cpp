#include "platform/posix/poll_idle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "platform/connection.h"

namespace bh {
namespace {

// Long enough that a wait which does not wake for input cannot pass.
constexpr int longWaitMs = 60000;
constexpr auto wokeWithin = std::chrono::seconds(20);

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    if (fds[0] >= 0) ::close(fds[0]);
    if (fds[1] >= 0) ::close(fds[1]);
  }
  void put() { ASSERT_EQ(::write(fds[1], "k", 1), 1); }
};

class PipeConnection : public Connection {
 public:
  explicit PipeConnection(int fd) : fd_(fd) {}
  bool connected() override { return true; }
  bool byteWaiting() override { return false; }
  int readByte() override { return -1; }
  void writeByte(std::uint8_t) override {}
  void flush() override {}
  int inputDescriptor() const override { return fd_; }
  void inputReady() override { ++ready; }
  int fd_;
  int ready = 0;
};

template <typename F>
std::chrono::steady_clock::duration timed(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::steady_clock::now() - start;
}

TEST(PollIdle, InputOnAWatchedDescriptorEndsTheWait) {
  Pipe keyboard, other;
  PollIdle idle;
  idle.watch(other.fds[0]);
  idle.watch(keyboard.fds[0]);
  keyboard.put();
  EXPECT_LT(timed([&] { idle.waitForInput(longWaitMs); }), wokeWithin);
}

TEST(PollIdle, TheConnectionIsAskedForItsDescriptorAtEveryWait) {
  Pipe line;
  PipeConnection caller(-1);
  PollIdle idle;
  idle.watchConnection(&caller);
  idle.waitForInput(1);  // no descriptor yet: a plain short sleep
  caller.fd_ = line.fds[0];
  line.put();
  EXPECT_LT(timed([&] { idle.waitForInput(longWaitMs); }), wokeWithin);
  EXPECT_EQ(caller.ready, 1) << "the connection is told its descriptor had input";
}

TEST(PollIdle, AClosedKeyboardNoLongerWakesEveryWait) {
  Pipe keyboard;
  PollIdle idle;
  idle.watch(keyboard.fds[0]);
  ::close(keyboard.fds[1]);
  keyboard.fds[1] = -1;
  idle.waitForInput(longWaitMs);  // woken by the hang-up, then the pipe is dropped
  const auto slept = timed([&] { idle.waitForInput(30); });
  EXPECT_GE(slept, std::chrono::milliseconds(30));
}

TEST(PollIdle, AReadyWakeSourceIsServedInsideTheWaitWhichThenEnds) {
  Pipe monitor, quiet;
  PollIdle idle;
  std::string served;
  idle.addWakeSource(quiet.fds[0], POLLIN, [&](short) { served += "quiet "; });
  idle.addWakeSource(monitor.fds[0], POLLIN, [&](short revents) {
    char c = 0;
    EXPECT_EQ(::read(monitor.fds[0], &c, 1), 1);
    served += std::string(1, c) + ((revents & POLLIN) ? " in" : " ?");
  });
  monitor.put();
  EXPECT_LT(timed([&] { idle.waitForInput(longWaitMs); }), wokeWithin);
  EXPECT_EQ(served, "k in");
}

TEST(PollIdle, AHandlerMayRemoveSourcesAndARemovedSourceIsNoLongerPolled) {
  Pipe first, second;
  PollIdle idle;
  int firstId = 0, secondId = 0, calls = 0;
  // Both are ready; the first handler removes itself and the second.
  firstId = idle.addWakeSource(first.fds[0], POLLIN, [&](short) {
    ++calls;
    idle.removeWakeSource(firstId);
    idle.removeWakeSource(secondId);
  });
  secondId = idle.addWakeSource(second.fds[0], POLLIN, [&](short) { calls += 100; });
  first.put();
  second.put();
  idle.waitForInput(longWaitMs);
  EXPECT_EQ(calls, 1);
  // Both pipes still hold their byte, yet nothing wakes the wait now.
  const auto slept = timed([&] { idle.waitForInput(30); });
  EXPECT_GE(slept, std::chrono::milliseconds(30));
  EXPECT_EQ(calls, 1);
}

// A source's events change in place: a pipe's write end, watched for input
// only, never wakes a wait; asked for POLLOUT as well, the same source is
// served at once, and asked for input only again it is quiet again.
TEST(PollIdle, ASourcesEventsChangeInPlace) {
  Pipe link;
  PollIdle idle;
  std::string served;
  const int id = idle.addWakeSource(link.fds[1], POLLIN, [&](short revents) {
    served += (revents & POLLOUT) != 0 ? "out " : "? ";
  });
  EXPECT_GE(timed([&] { idle.waitForInput(30); }), std::chrono::milliseconds(30));
  idle.setWakeEvents(id, POLLIN | POLLOUT);
  EXPECT_LT(timed([&] { idle.waitForInput(longWaitMs); }), wokeWithin);
  idle.setWakeEvents(id, POLLIN);
  EXPECT_GE(timed([&] { idle.waitForInput(30); }), std::chrono::milliseconds(30));
  EXPECT_EQ(served, "out ");
}

TEST(PollIdle, APauseServesTheWakeSourcesForItsWholeLengthButNotInput) {
  Pipe monitor, keyboard;
  PollIdle idle;
  idle.watch(keyboard.fds[0]);
  EXPECT_FALSE(idle.pauseServingSources(longWaitMs)) << "nothing to serve: the caller sleeps itself";
  int served = 0;
  idle.addWakeSource(monitor.fds[0], POLLIN, [&](short) {
    char c = 0;
    EXPECT_EQ(::read(monitor.fds[0], &c, 1), 1);
    ++served;
  });
  keyboard.put();  // a key waiting does not cut the pause short
  monitor.put();
  const auto slept = timed([&] { EXPECT_TRUE(idle.pauseServingSources(50)); });
  EXPECT_GE(slept, std::chrono::milliseconds(50));
  EXPECT_LT(slept, wokeWithin);
  EXPECT_EQ(served, 1);
}

TEST(PollIdle, ASignalEndsTheWait) {
  struct sigaction quietly {};
  quietly.sa_handler = [](int) {};
  sigemptyset(&quietly.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGUSR1, &quietly, &before), 0);
  PollIdle idle;
  const pthread_t waiter = pthread_self();
  std::atomic<bool> woken{false};
  // Signalled until the wait has ended, as one signal may land before it begins.
  std::thread signaller([&] {
    while (!woken) {
      pthread_kill(waiter, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const auto slept = timed([&] { idle.waitForInput(longWaitMs); });
  woken = true;
  signaller.join();
  sigaction(SIGUSR1, &before, nullptr);
  EXPECT_LT(slept, wokeWithin);
}

}  // namespace
}  // namespace bh
