#include "platform/links/hangup_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "platform/posix/poll_idle.h"

namespace bh {
namespace {

// A signal that lands just before the door goes to sleep must still end the
// sleep at once: the wait sees the signal's pipe. Signal handlers are
// process-wide, so this runs in a child.
TEST(HangUpSignals, ASignalBeforeTheWaitEndsItAtOnce) {
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      installHangUpSignals();
      const int fd = hangUpWakeDescriptor();
      if (fd < 0) _exit(2);
      PollIdle idle;
      bool served = false;
      idle.addWakeSource(fd, POLLIN, [&](short) { served = true; });
      raise(sig);
      if (!hangUpSignalled()) _exit(3);
      const auto start = std::chrono::steady_clock::now();
      idle.waitForInput(60000);
      const auto slept = std::chrono::steady_clock::now() - start;
      _exit(served && slept < std::chrono::seconds(20) ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << sig << ", status " << status;
  }
}

}  // namespace
}  // namespace bh
