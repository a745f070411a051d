#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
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
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 1);  // no temporary files left
}

// Whoever holds the lock: a node of this door (the data file there, so that
// it also holds its turn, or not yet), or a node of an older version that
// holds the lock file's kernel lock alone, without a turn.
TEST_F(HostLockTest, ALiveNodesLockIsWaitedForAndNeverBroken) {
  struct Case {
    const char* what;
    bool dataFile;
    bool olderNode;
  } cases[] = {
      {"a node, no data file yet", false, false},
      {"a node, with its turn at the data file", true, false},
      {"an older node, no turn", true, true},
  };
  const std::string lockPath = root + "/BHScores.daX";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::filesystem::remove(root + "/BHScores.dat");
    if (k.dataFile) std::ofstream(root + "/BHScores.dat") << "records";
    int holderGo[2], holderLocked[2], waiterGot[2];
    ASSERT_EQ(::pipe(holderGo), 0);
    ASSERT_EQ(::pipe(holderLocked), 0);
    ASSERT_EQ(::pipe(waiterGot), 0);

    pid_t holder = forkNode([&] {
      HostNode node(root, "A", "A");
      std::unique_ptr<FileLock> olderLock;
      DataFileLock lock;
      if (k.olderNode) {
        olderLock = node.files.tryLockExclusive("BHScores.daX").lock;
        if (!olderLock) return 7;
      } else if (lock = lockDataFile(node.ctx.dataFiles, "BHScores.dat", false); !lock) {
        return 7;
      }
      struct stat before {};
      if (::stat(lockPath.c_str(), &before) != 0) return 2;
      char c = 'L';
      if (::write(holderLocked[1], &c, 1) != 1) return 3;
      if (::read(holderGo[0], &c, 1) != 1) return 4;
      struct stat after {};
      bool intact = ::stat(lockPath.c_str(), &after) == 0 && after.st_ino == before.st_ino;
      if (k.olderNode) {
        ::unlink(lockPath.c_str());
        olderLock.reset();
      } else {
        lock.release();
      }
      return intact ? 0 : 5;
    });
    char c = 0;
    ASSERT_EQ(::read(holderLocked[0], &c, 1), 1);

    pid_t waiter = forkNode([&] {
      HostNode node(root, "B", "B");
      DataFileLock lock = lockDataFile(node.ctx.dataFiles, "BHScores.dat", false);
      if (!lock) return 7;
      char got = 'G';
      bool told = ::write(waiterGot[1], &got, 1) == 1;
      lock.release();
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
    for (int fd : {holderGo[0], holderGo[1], holderLocked[0], holderLocked[1], waiterGot[0], waiterGot[1]})
      ::close(fd);
  }
}

// A node file is the door server's own, always made under one name: it is
// taken as written, whatever another case of it holds.
TEST_F(HostLockTest, ANodeFileIsTakenUnderItsOwnName) {
  std::ofstream(root + "/bhnode.1").flush();
  HostFileSystem files(root);
  LockAttempt first = files.tryLockOwnFile("BHNODE.1");
  ASSERT_NE(first.lock, nullptr);
  EXPECT_TRUE(first.lock->created());
  EXPECT_TRUE(std::filesystem::exists(root + "/BHNODE.1"));
  LockAttempt second = files.tryLockOwnFile("BHNODE.1");  // another open file: as another node
  EXPECT_EQ(second.lock, nullptr);
  EXPECT_TRUE(second.busy);
  first.lock.reset();
  LockAttempt again = files.tryLockOwnFile("BHNODE.1");
  ASSERT_NE(again.lock, nullptr);
  EXPECT_FALSE(again.lock->created());
}

// A node's turn at a data file: the kernel lock on the file itself, only
// when it is a regular file, never through a link, and never a wait without
// end; the signal that bounds the wait is the process's own again afterwards.
TEST_F(HostLockTest, ATurnAtADataFileIsTakenOnlyOnARegularFileAndWithABound) {
  HostFileSystem files(root);
  std::ofstream(root + "/elsewhere.dat") << "precious";
  std::filesystem::create_symlink(root + "/elsewhere.dat", root + "/LINKED.DAT");
  ASSERT_EQ(::mkfifo((root + "/FIFO.DAT").c_str(), 0600), 0);
  std::filesystem::create_directory(root + "/FOLDER.DAT");
  for (const char* name : {"MISSING.DAT", "LINKED.DAT", "FIFO.DAT", "FOLDER.DAT"}) {
    LockAttempt none = files.lockFileItself(name, 20);
    EXPECT_EQ(none.lock, nullptr) << name;
    EXPECT_FALSE(none.busy) << name;
  }
  std::ofstream(root + "/BHScores.dat") << "records";
  LockAttempt mine = files.lockFileItself("bhscores.DAT", 20);
  ASSERT_NE(mine.lock, nullptr);
  LockAttempt other = files.lockFileItself("BHScores.dat", 20);  // another open file: as another node
  EXPECT_EQ(other.lock, nullptr);
  EXPECT_TRUE(other.busy);
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGALRM, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  sigset_t mask;
  ASSERT_EQ(::sigprocmask(SIG_BLOCK, nullptr, &mask), 0);
  EXPECT_FALSE(sigismember(&mask, SIGALRM));
  EXPECT_EQ(std::ifstream(root + "/elsewhere.dat").rdbuf()->sgetc(), 'p');
}

// The node whose turn comes is woken as the one before lets go, well inside
// its bound.
TEST_F(HostLockTest, AWaitingTurnIsGrantedWhenTheHolderLetsGo) {
  std::ofstream(root + "/BHScores.dat") << "records";
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  pid_t holder = forkNode([&] {
    HostFileSystem files(root);
    LockAttempt turn = files.lockFileItself("BHScores.dat", 0);
    if (!turn.lock) return 2;
    char c = 'H';
    if (::write(held[1], &c, 1) != 1) return 3;
    ::poll(nullptr, 0, 300);  // holds the turn a while, then lets go
    return 0;
  });
  char c = 0;
  ASSERT_EQ(::read(held[0], &c, 1), 1);
  HostFileSystem files(root);
  LockAttempt turn = files.lockFileItself("BHScores.dat", 60000);
  EXPECT_NE(turn.lock, nullptr);
  EXPECT_EQ(waitNode(holder), 0);
  ::close(held[0]);
  ::close(held[1]);
}

TEST_F(HostLockTest, ALockFileLeftByADeadNodeIsBroken) {
  std::ofstream(root + "/BHScores.daX").flush();
  HostNode node(root, "A", "A");
  DataFileLock lock = lockDataFile(node.ctx.dataFiles, "BHScores.dat", false);
  ASSERT_TRUE(lock);
  EXPECT_TRUE(std::filesystem::exists(root + "/BHScores.daX"));
  lock.release();
  EXPECT_FALSE(std::filesystem::exists(root + "/BHScores.daX"));
}

}  // namespace
}  // namespace bh
