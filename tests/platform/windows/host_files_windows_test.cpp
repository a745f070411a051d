// The Windows file system under the door: case-blind DOS names, whole
// appends, and the kernel locks that keep the nodes apart; then several
// nodes saving at once into one score file.
#include "platform/host_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <thread>
#include <vector>

#include "context.h"
#include "door/run/program_exit.h"
#include "platform/system_clock.h"
#include "platform/text_console.h"
#include "platform/windows/windows_scratch.h"
#include "records/hall_of_kings.h"
#include "records/record_file.h"
#include "records/records_state.h"
#include "records/score_file.h"

namespace bh {
namespace {

// A file written or a folder made under one spelling has to be found under another, so each lookup
// here changes the case, the slash or both.
TEST(WindowsFiles, DosNamesFindTheFileInAnyCaseAndWithEitherSlash) {
  const wintest::ScratchFolder scratch("names");
  HostFileSystem files(scratch.string());
  ASSERT_TRUE(files.writeAll("Door.Sys", "COM1:\r\n"));
  EXPECT_TRUE(files.exists("DOOR.SYS"));
  EXPECT_EQ(files.readAll("door.sys").value_or("?"), "COM1:\r\n");
  std::filesystem::create_directory(scratch.path() / "Node1");
  ASSERT_TRUE(files.writeAll("node1/BH.1", "x"));
  EXPECT_TRUE(files.exists("NODE1\\bh.1"));
  EXPECT_TRUE(files.isDirectory("NODE1"));
  // The same name that isDirectory accepts is refused here: exists answers for files, not folders.
  EXPECT_FALSE(files.exists("NODE1"));
  EXPECT_EQ(files.facts("node1/bh.1").kind, FileFacts::Kind::regular);
  const OpenResult folder = files.open("Node1", OpenMode::readOnly);  // a folder is no record file
  EXPECT_EQ(folder.file, nullptr);
  EXPECT_EQ(folder.error, EACCES);
}

TEST(WindowsFiles, AppendsAddAtTheEndAndRecordsAreReadAndWrittenInPlace) {
  const wintest::ScratchFolder scratch("records");
  HostFileSystem files(scratch.string());
  ASSERT_TRUE(files.append("BHOLT.ERR", "one\r\n"));
  ASSERT_TRUE(files.append("bholt.err", "two\r\n"));
  EXPECT_EQ(files.readAll("BHOLT.ERR").value_or("?"), "one\r\ntwo\r\n");
  // From "one\r\ntwo\r\n" this gives the first line alone, cut to two characters, with the CR LF
  // turned into a plain newline.
  EXPECT_EQ(files.readLines("BHOLT.ERR", 1, 2).value_or("?"), "on\n");
  auto file = files.open("data.bin", OpenMode::create).file;
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(file->writeAt(0, "abcdef", 6));
  // Two bytes at offset 2 replace "cd" and leave the rest, so "abcdef" becomes "abXYef" with its
  // size still 6.
  ASSERT_TRUE(file->writeAt(2, "XY", 2));
  char back[6];
  ASSERT_TRUE(file->readAt(0, back, 6));
  EXPECT_EQ(std::string(back, 6), "abXYef");
  // Only 2 of the 6 bytes asked for lie past offset 4, and a short read counts as a failure.
  EXPECT_FALSE(file->readAt(4, back, 6));  // fewer bytes are there
  EXPECT_EQ(file->size(), 6);
  ASSERT_TRUE(file->truncate(3));
  EXPECT_EQ(file->size(), 3);
}

TEST(WindowsFiles, ALockIsHeldAgainstEveryOtherHandleUntilItIsReleased) {
  const wintest::ScratchFolder scratch("locks");
  HostFileSystem files(scratch.string());
  LockAttempt first = files.tryLockExclusive("BHScores.daX");
  ASSERT_NE(first.lock, nullptr);
  EXPECT_TRUE(first.lock->created());
  // This attempt comes from the same process and the same HostFileSystem, so the lock must belong
  // to the open handle, not to the process. The busy flag reports that another holder is the
  // reason for the null lock.
  LockAttempt second = files.tryLockExclusive("bhscores.dax");
  EXPECT_EQ(second.lock, nullptr);
  EXPECT_TRUE(second.busy);

  // The holder lets go: the next one takes the same file, which it did not make.
  first.lock.reset();
  LockAttempt third = files.tryLockExclusive("BHScores.daX");
  ASSERT_NE(third.lock, nullptr);
  EXPECT_FALSE(third.lock->created());

  // A waiter sleeps in the kernel until the holder lets go.
  std::atomic<bool> granted{false};
  std::thread waiter([&] {
    auto lock = files.lockExclusive("BHScores.daX");
    granted = lock != nullptr;
  });
  Sleep(100);  // a moment in which the waiter must still be waiting
  EXPECT_FALSE(granted);
  // This has to come before the join: the waiter's lockExclusive returns only once the lock is
  // free, so joining first would hang the test.
  third.lock.reset();
  waiter.join();
  EXPECT_TRUE(granted);
}

TEST(WindowsFiles, ALockFileRemovedByItsHolderIsMadeAnewByTheNext) {
  const wintest::ScratchFolder scratch("relock");
  HostFileSystem files(scratch.string());
  LockAttempt first = files.tryLockExclusive("HofK.daX");
  ASSERT_NE(first.lock, nullptr);
  ASSERT_TRUE(files.remove("HofK.daX"));  // as a data file's lock does, before letting go
  first.lock.reset();
  // The name is checked only after the reset, since Windows may keep a deleted file's name until
  // its last handle is closed.
  EXPECT_FALSE(files.exists("HofK.daX"));
  LockAttempt next = files.tryLockExclusive("HofK.daX");
  ASSERT_NE(next.lock, nullptr);
  EXPECT_TRUE(next.lock->created());
  EXPECT_TRUE(files.exists("HofK.daX"));
}

// One node as the score file's code sees it: its own context on the real files.
struct Node {
  TextConsole console;
  HostFileSystem files;
  SystemClock clock;
  // The context is pointed at this object's own console, files and clock, so a Node must stay
  // where it was built: a copy's context would still use the original's members.
  Context ctx;
  Node(const std::string& dir, std::string_view first, std::string_view last) : files(dir) {
    ctx.platform.console = &console;
    ctx.platform.files = &files;
    ctx.platform.clock = &clock;
    ctx.door.userFirstName = first;
    ctx.door.userLastName = last;
  }
};

constexpr int nodes = 6;
constexpr int rounds = 10;
constexpr int pointsPerGame = 3;

// One game: the points are added to the totals just loaded, then saved. If another node saved
// between this load and save, its update would be overwritten, which the totals at the end of the
// test would show. True means the steps ran through with exit code 0.
bool playRound(Node& n) {
  return runWithExitSteps(n.ctx.exit, [&ctx = n.ctx] {
           loadPlayerRecord(ctx.playerRecords);
           ctx.records.playerTotal += pointsPerGame;
           ctx.records.playerGames += 1;
           savePlayerRecord(ctx.playerRecords);
         }) == 0;
}

TEST(WindowsFiles, NodesSavingAtOnceLoseNoUpdate) {
  const wintest::ScratchFolder scratch("nodes");
  const std::string dir = scratch.string();
  std::atomic<int> ready{0};
  // Both vectors get their full size before any thread starts, and each thread writes only its own
  // slot, so they need no lock.
  std::vector<int> results(nodes, -1);
  std::vector<std::string> said(nodes);
  std::vector<std::thread> threads;
  for (int i = 0; i < nodes; ++i) {
    threads.emplace_back([&, i] {
      Node own(dir, "Node", std::to_string(i));
      // Every thread plays this same player, so all nodes compete for one record, while the own
      // player's record is touched by one thread alone.
      Node shared(dir, "Shared", "Player");
      ++ready;
      while (ready < nodes) Sleep(0);  // all start together
      // Result 1 means preparing the files failed, 2 that a round did; the top four rows of both
      // consoles are kept for the failure message.
      const auto fail = [&](int result) {
        results[i] = result;
        for (int row = 1; row <= 4; ++row) said[i] += own.console.rowText(row) + "|" + shared.console.rowText(row) + "\n";
      };
      if (runWithExitSteps(own.ctx.exit, [&] { prepareScoreFiles(own.ctx.playerRecords); }) != 0 || runWithExitSteps(shared.ctx.exit, [&] { prepareScoreFiles(shared.ctx.playerRecords); }) != 0)
        return fail(1);
      for (int r = 0; r < rounds; ++r)
        if (!playRound(own) || !playRound(shared)) return fail(2);
      results[i] = 0;
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < nodes; ++i) EXPECT_EQ(results[i], 0) << i << " said:\n" << said[i];

  HostFileSystem files(dir);
  auto file = files.open("BHScores.dat", OpenMode::readOnly).file;
  ASSERT_NE(file, nullptr);
  std::map<std::string, std::pair<int, int>> records;
  // Counted apart from the map, which would merge two records of the same name and hide a
  // duplicate.
  int count = 0;
  forEachRecord(*file, scoreRecordSize, [&](std::int64_t, const std::uint8_t* b) {
    const ScoreRecord r = decodeScoreRecord(b);
    records[r.playerName] = {r.totalPoints, r.gamesPlayed};
    ++count;
    return true;
  });
  // Six own players and the one shared player make 7 records.
  EXPECT_EQ(count, nodes + 1);
  for (int i = 0; i < nodes; ++i)
    EXPECT_EQ(records["NODE " + std::to_string(i)], std::make_pair(rounds * pointsPerGame, rounds)) << i;
  // 6 nodes times 10 rounds is 60 games, at 3 points each 180 points; one lost save would leave
  // both short.
  EXPECT_EQ(records["SHARED PLAYER"], std::make_pair(nodes * rounds * pointsPerGame, nodes * rounds));
  EXPECT_EQ(files.readAll("HofK.dat").value_or("?"), std::string(hallRecordSize, '\0'));
  EXPECT_FALSE(files.exists("BHScores.daX"));
}

}  // namespace
}  // namespace bh
