#include "host/posix/host_platform.h"

#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace bh {
namespace {

// The true case needs a process whose terminal it is; the whole-program
// tests run the door that way.
TEST(ControllingTerminal, AnotherTerminalOrASocketIsNotIt) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_FALSE(isControllingTerminal(slave));
  EXPECT_FALSE(isControllingTerminal(pair[0]));
  EXPECT_FALSE(isControllingTerminal(987));
  for (int fd : {master, slave, pair[0], pair[1]}) close(fd);
}

}  // namespace
}  // namespace bh
