/*
 * Checks sameTerminal with descriptors from two pseudo-terminals and a socket pair: two opens of
 * one slave line match, while another line, sockets and a number that is not open do not.
 */
#include "platform/host_platform.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace bh {
namespace {

TEST(SameTerminal, TellsTheCallersTerminalFromAnother) {
  int master = -1, slave = -1, otherMaster = -1, otherSlave = -1;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  ASSERT_EQ(openpty(&otherMaster, &otherSlave, nullptr, nullptr, nullptr), 0);
  // O_NOCTTY keeps this second open from making the pseudo-terminal the controlling terminal of
  // the test process.
  const int again = open(name, O_RDWR | O_NOCTTY);
  ASSERT_GE(again, 0);
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);

  EXPECT_TRUE(sameTerminal(slave, again));  // the same line opened twice
  EXPECT_FALSE(sameTerminal(slave, otherSlave));
  EXPECT_FALSE(sameTerminal(slave, pair[0]));
  EXPECT_FALSE(sameTerminal(pair[0], pair[1]));
  EXPECT_FALSE(sameTerminal(slave, 987));  // not open

  for (int fd : {master, slave, otherMaster, otherSlave, again, pair[0], pair[1]}) close(fd);
}

}  // namespace
}  // namespace bh
