// Drop files as a Linux BBS package leaves them on disk: lower-case names in
// a node folder, found case-blind from the upper-cased names the door uses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "door/config/control_file.h"
#include "door/dropfiles/drop_file_fixtures.h"
#include "door/dropfiles/drop_files.h"
#include "platform/host_files.h"
#include "support/scratch_folder.h"
#include "support/test_door.h"

namespace bh {
namespace {

class DropFilesOnDisk : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(root_ / "bbs" / "node1"); }
  void write(const std::string& name, const std::string& content) {
    std::ofstream(root_ / name, std::ios::binary) << content;
  }
  ScratchFolder scratch_{"drop"};
  const std::filesystem::path root_ = scratch_.path();
};

TEST_F(DropFilesOnDisk, LowerCaseFilesInTheNamedFolderOrByTheirOwnName) {
  for (const char* drop : {"/Pbbs/node1/door.sys", "/Pbbs/node1", "/Pbbs/node1/"}) {
    SCOPED_TRACE(drop);
    write("bh.1", "bbstype doorsys\n");
    write("bbs/node1/door.sys", textFile({{1, "COM1:"}, {10, "ada lovelace"}, {19, "30"}}, "\n"));
    HostFileSystem files(root_.string());
    TestDoor d;
    d.ctx.platform.files = &files;
    d.ctx.args = {"1", drop};
    readDoorInfo(d.ctx.settings, "BH.1");
    readDropFile(d.ctx.dropFileReading);
    EXPECT_EQ(d.ctx.door.userFirstName.str(), "ADA");
    EXPECT_EQ(d.ctx.door.minutesLeft, 30);
    EXPECT_EQ(d.ctx.door.comPort, 1);
  }
}

}  // namespace
}  // namespace bh
