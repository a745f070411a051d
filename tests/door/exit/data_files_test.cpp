/*
 * Checks how a data file is guarded by a lock file beside it. lockDataFile creates the lock file
 * and returns a DataFileLock that owns it; release, replacement by assignment or the end of its
 * scope removes the file again. The RecordsDoor keeps files in memory and counts clock delays, so
 * waiting and leftovers can be read back directly.
 */
#include "door/exit/data_files.h"

#include <gtest/gtest.h>

#include "records/records_fixture.h"

namespace bh {
namespace {

using testing::RecordsDoor;

TEST(DataFiles, LockFileIsTheNameWithItsLastCharacterX) {
  // The name keeps its length, so HofK.dat gives HofK.daX, and an empty name has no character to
  // replace and stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"BHScores.dat", "BHScores.daX"}, {"HofK.dat", "HofK.daX"}, {"BH.1", "BH.X"}, {"", ""}};
  for (const auto& [name, lock] : cases) EXPECT_EQ(lockFileName(name), lock) << name;
}

TEST(DataFiles, ExistsAndDeleteIfExists) {
  RecordsDoor d;
  d.files.put("Some.Dat", "x");
  EXPECT_TRUE(fileExists(d.ctx.files(), "SOME.DAT"));
  deleteFileIfExists(d.ctx.files(), "some.dat");
  EXPECT_FALSE(fileExists(d.ctx.files(), "Some.Dat"));
  deleteFileIfExists(d.ctx.files(), "some.dat");  // nothing there: nothing happens
  d.files.put("Kept.Dat", "x");
  // From here operations on this key fail, so the file must survive the delete without an error
  // reaching the caller.
  d.files.failing.insert(MemoryFileSystem::key("Kept.Dat"));
  deleteFileIfExists(d.ctx.files(), "Kept.Dat");  // a failed delete is ignored
  EXPECT_TRUE(fileExists(d.ctx.files(), "Kept.Dat"));
}

TEST(DataFiles, LockAndUnlockWithoutWaiting) {
  RecordsDoor d;
  DataFileLock lock = lockDataFile(d.ctx.dataFiles, "HofK.dat", false);
  ASSERT_TRUE(lock);
  EXPECT_TRUE(d.files.exists("HofK.daX"));
  EXPECT_EQ(d.files.get("HofK.daX"), "");
  lock.release();
  EXPECT_FALSE(d.files.exists("HofK.daX"));
  EXPECT_EQ(d.clock.delays, 0);
}

TEST(DataFiles, AStaleLockFileIsBrokenAfterNineWaits) {
  RecordsDoor d;
  d.files.put("BHScores.daX", "");
  {
    DataFileLock lock = lockDataFile(d.ctx.dataFiles, "BHScores.dat", false);
    ASSERT_TRUE(lock);
    // Nine delays adding up to 450 make 50 ms each before the old lock file is taken over.
    EXPECT_EQ(d.clock.delays, 9);
    EXPECT_EQ(d.clock.delayed, 450);
    EXPECT_TRUE(d.files.exists("BHScores.daX"));  // now ours
  }
  EXPECT_FALSE(d.files.exists("BHScores.daX"));
}

TEST(DataFiles, OnlyTheLockThatHoldsRemovesTheLockFile) {
  RecordsDoor d;
  DataFileLock lock = lockDataFile(d.ctx.dataFiles, "BHScores.dat", false);
  ASSERT_TRUE(lock);
  DataFileLock holder = std::move(lock);
  lock.release();  // moved from: holds nothing
  DataFileLock{}.release();
  EXPECT_TRUE(d.files.exists("BHScores.daX"));
  holder = DataFileLock{};  // replaced: lets go
  EXPECT_FALSE(d.files.exists("BHScores.daX"));
  // A lock file another node made since is not ours to remove.
  d.files.put("BHScores.daX", "");
  holder.release();
  EXPECT_TRUE(d.files.exists("BHScores.daX"));
}

TEST(DataFiles, AMissingFileThatMustExistEndsWithCodeZeroAndALogLine) {
  RecordsDoor d;
  d.files.put("BHOLT.ERR", "earlier\r\n");
  EXPECT_EQ(d.run([](Context& ctx) { (void)lockDataFile(ctx.dataFiles, "BH.5", true); }), 0);
  EXPECT_EQ(d.row(1), "BH.5 does not exist!");
  EXPECT_EQ(d.files.get("bholt.err"), "earlier\r\nBH.5 Did Not Exist!\r\n");
  EXPECT_EQ(d.log.files["BHOLT.LOG"], "2026-12-22 10:00:00 node ? failure: BH.5 does not exist! (looked for BH.5)\n");
  EXPECT_EQ(d.log.told, std::vector<std::string>{"failure: BH.5 does not exist! (looked for BH.5)"});
  // The existence check comes before locking, so a missing BH.5 leaves no lock file behind.
  EXPECT_FALSE(d.files.exists("BH.X"));
}

}  // namespace
}  // namespace bh
