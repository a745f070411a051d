// The door on a real file system that is full: what it cannot write whole it
// does not write at all, says why and leaves no lock behind.
#include <gtest/gtest.h>

#include <string>

#include "harness/door_run.h"
#include "records/records_fixture.h"
#include "support/tmpfs_folder.h"

namespace bh::harness {
namespace {

using bh::testing::scoreBytes;

// 97 records end 22 bytes short of a 4 KiB page: a 42-byte append fits its
// first 22 bytes into the page and then finds no room.
std::string ninetySevenPlayers() {
  std::string file;
  for (int i = 0; i < 97; ++i) file += scoreBytes("PLAYER " + std::to_string(i), i, 1);
  return file;
}

TEST(FullDisk, ANewCallersRecordIsNotWrittenByHalves) {
  TmpfsFolder disk(256);
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::string before = ninetySevenPlayers();
  DoorRun run({.args = {"1"},
               .link = CallerLink::socketPair,
               .files = {{"BH.1", "BBSTYPE DOOR32\r\nSTATUS ON\r\n"},
                         {"DOOR32.SYS", "2\r\n0\r\n38400\r\nTest BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n"},
                         {"BHScores.dat", before},
                         {"HofK.dat", std::string(47, '\0')},
                         {"BHOLT.LOG", "earlier runs\n"}},
               .prepare = TmpfsFolder::fill,
               .parent = disk.path()});
  ASSERT_TRUE(run.started());
  EXPECT_EQ(run.waitExit(), 101);
  EXPECT_EQ(run.readFile("BHScores.dat"), before);
  EXPECT_FALSE(run.readFile("BHScores.daX").has_value()) << "the lock file is left behind";
  EXPECT_TRUE(run.waitFor([&] { return run.local().contains("I/O ERROR      :Disk write error"); }, 15000))
      << run.local().dump(1, 25);
  const auto log = run.readFile("BHOLT.LOG");
  ASSERT_TRUE(log.has_value());
  EXPECT_NE(log->find("BHScores.dat"), std::string::npos) << *log;
  const auto errors = run.readFile("BHOLT.ERR");
  EXPECT_TRUE(!errors || errors->find("Disk write error") != std::string::npos)
      << "an error log entry is whole or not there: " << ::testing::PrintToString(*errors);
}

}  // namespace
}  // namespace bh::harness
