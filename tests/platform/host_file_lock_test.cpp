/*
 * Checks the locks on the data files in a real folder, with forked processes as the nodes.
 * lockDataFile puts a lock file beside the data file, BHScores.daX for BHScores.dat, and
 * unlockDataFile takes it away again. A lock that a live process holds is waited for, while a lock
 * file that nobody holds is broken and the lock taken. Pipes keep the processes in step, so the
 * holder has the lock before the waiter starts.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "door/exit/data_files.h"
#include "support/host_node.h"
#include "support/scratch_folder.h"

namespace bh {
namespace {

class HostLockTest : public ::testing::Test {
 protected:
  // scratch must stay above root, which is initialised from it.
  ScratchFolder scratch{"lock"};
  const std::string root = scratch.string();
};

// True when something arrives on fd within ms milliseconds.
bool arrives(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}

TEST_F(HostLockTest, CreatedTellsANewFileFromOneThatWasThere) {
  HostFileSystem files(root);
  {
    auto lock = files.lockExclusive("BHScores.daX");
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->created());
    EXPECT_TRUE(files.exists("bhscores.dax"));
  }
  auto again = files.lockExclusive("BHSCORES.DAX");  // left behind, nobody holds it
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->created());
  // A single entry also shows that the other spelling opened the same file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 1);  // no temporary files left
}

TEST_F(HostLockTest, ALiveNodesLockIsWaitedForAndNeverBroken) {
  // Made before the forks so that both children inherit them: holderGo lets the holder finish, the
  // other two report who has the lock.
  int holderGo[2], holderLocked[2], waiterGot[2];
  ASSERT_EQ(::pipe(holderGo), 0);
  ASSERT_EQ(::pipe(holderLocked), 0);
  ASSERT_EQ(::pipe(waiterGot), 0);
  const std::string lockPath = root + "/BHScores.daX";

  pid_t holder = forkNode([&] {
    HostNode node(root, "A", "A");
    if (!lockDataFile(node.ctx, "BHScores.dat", false)) return 7;
    struct stat before {};
    if (::stat(lockPath.c_str(), &before) != 0) return 2;
    char c = 'L';
    if (::write(holderLocked[1], &c, 1) != 1) return 3;
    if (::read(holderGo[0], &c, 1) != 1) return 4;
    struct stat after {};
    // The same inode shows that the file was not removed and made anew during the wait.
    bool intact = ::stat(lockPath.c_str(), &after) == 0 && after.st_ino == before.st_ino;
    unlockDataFile(node.ctx, "BHScores.dat");
    return intact ? 0 : 5;
  });
  char c = 0;
  // Blocks until the holder has the lock, so the waiter cannot get it first.
  ASSERT_EQ(::read(holderLocked[0], &c, 1), 1);

  pid_t waiter = forkNode([&] {
    HostNode node(root, "B", "B");
    if (!lockDataFile(node.ctx, "BHScores.dat", false)) return 7;
    char got = 'G';
    bool told = ::write(waiterGot[1], &got, 1) == 1;
    unlockDataFile(node.ctx, "BHScores.dat");
    return told ? 0 : 6;
  });
  // Well past the half second after which a lock file nobody holds is broken.
  EXPECT_FALSE(arrives(waiterGot[0], 1200));
  c = 'R';
  ASSERT_EQ(::write(holderGo[1], &c, 1), 1);
  EXPECT_TRUE(arrives(waiterGot[0], 10000));
  EXPECT_EQ(waitNode(holder), 0);
  EXPECT_EQ(waitNode(waiter), 0);
  EXPECT_FALSE(std::filesystem::exists(lockPath));
  for (int fd : {holderGo[0], holderGo[1], holderLocked[0], holderLocked[1], waiterGot[0], waiterGot[1]}) ::close(fd);
}

TEST_F(HostLockTest, ALockFileLeftByADeadNodeIsBroken) {
  // The temporary stream closes at once, leaving a file that no process holds.
  std::ofstream(root + "/BHScores.daX").flush();
  HostNode node(root, "A", "A");
  ASSERT_TRUE(lockDataFile(node.ctx, "BHScores.dat", false));
  EXPECT_TRUE(std::filesystem::exists(root + "/BHScores.daX"));
  unlockDataFile(node.ctx, "BHScores.dat");
  EXPECT_FALSE(std::filesystem::exists(root + "/BHScores.daX"));
}

}  // namespace
}  // namespace bh
