#include "platform/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_folder.h"

namespace bh {
namespace {

namespace fs = std::filesystem;

class HostFilesTest : public ::testing::Test {
 protected:
  void make(const std::string& rel, const std::string& data = "x") {
    fs::create_directories(fs::path(root + "/" + rel).parent_path());
    std::ofstream(root + "/" + rel, std::ios::binary) << data;
  }
  ScratchFolder scratch{"files"};
  const std::string root = scratch.string();
};

TEST_F(HostFilesTest, LookupsAreCaseBlindPerComponent) {
  make("bbs/node1/door.sys", "caller");
  HostFileSystem files(root);
  struct Case {
    const char* dosName;
    const char* hostPath;
  } cases[] = {
      {"DOOR.SYS", "/DOOR.SYS"},  // not in the root folder: kept as written
      {"BBS\\NODE1\\DOOR.SYS", "/bbs/node1/door.sys"},
      {"bbs/Node1/Door.Sys", "/bbs/node1/door.sys"},
      {"C:\\BBS\\NODE1\\DOOR.SYS", "/bbs/node1/door.sys"},
      {"C:BBS/NODE1/DOOR.SYS", "/bbs/node1/door.sys"},
      {"BBS/NODE2/DOOR.SYS", "/bbs/NODE2/DOOR.SYS"},  // the missing part is kept as written
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files.resolve(c.dosName), root + c.hostPath) << c.dosName;
  }
  EXPECT_EQ(files.readAll("BBS\\NODE1\\DOOR.SYS"), "caller");
  EXPECT_TRUE(files.exists("bbs/NODE1/DOOR.sys"));
  EXPECT_FALSE(files.exists("BBS/NODE1"));
  EXPECT_TRUE(files.isDirectory("BBS/NODE1/"));
}

// A name found in another case is remembered, and the folder's changes are
// still seen: the exact name wins once it is there, and a match that went
// away is looked for anew.
TEST_F(HostFilesTest, ANameFoundInAnotherCaseFollowsTheFolder) {
  make("BHOLT.ANS", "picture");
  HostFileSystem files(root);
  EXPECT_EQ(files.resolve("BHOLT.Ans"), root + "/BHOLT.ANS");
  EXPECT_EQ(files.readAll("BHOLT.Ans"), "picture");
  make("BHOLT.Ans", "exact");
  EXPECT_EQ(files.resolve("BHOLT.Ans"), root + "/BHOLT.Ans");
  fs::remove(root + "/BHOLT.Ans");
  fs::rename(root + "/BHOLT.ANS", root + "/bholt.ans");
  EXPECT_EQ(files.resolve("BHOLT.Ans"), root + "/bholt.ans");
  EXPECT_EQ(files.readAll("BHOLT.Ans"), "picture");
  fs::remove(root + "/bholt.ans");
  EXPECT_EQ(files.resolve("BHOLT.Ans"), root + "/BHOLT.Ans");
  EXPECT_FALSE(files.exists("BHOLT.Ans"));
}

TEST_F(HostFilesTest, AbsoluteUpperCasedPathFindsTheFolder) {
  make("home/bbs/node1/dorinfo1.def");
  HostFileSystem files("/");
  std::string upper = root;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(files.resolve(upper + "/HOME/BBS/NODE1/DORINFO1.DEF"), root + "/home/bbs/node1/dorinfo1.def");
  EXPECT_EQ(files.resolve(upper + "/HOME/BBS/NODE1/"), root + "/home/bbs/node1/");
}

TEST_F(HostFilesTest, NewFilesTakeTheWrittenNameUnlessAnotherCaseExists) {
  HostFileSystem files(root);
  ASSERT_TRUE(files.writeAll("BHScores.dat", "one"));
  EXPECT_TRUE(fs::exists(root + "/BHScores.dat"));
  ASSERT_TRUE(files.append("BHSCORES.DAT", "two"));
  EXPECT_FALSE(fs::exists(root + "/BHSCORES.DAT"));
  EXPECT_EQ(files.readAll("bhscores.dat"), "onetwo");
  ASSERT_TRUE(files.append("BHOLT.ERR", "line\r\n"));
  ASSERT_TRUE(files.append("BHolt.ERR", "more\r\n"));
  EXPECT_EQ(files.readAll("BHOLT.ERR"), "line\r\nmore\r\n");
  EXPECT_TRUE(files.remove("bholt.err"));
  EXPECT_FALSE(files.exists("BHOLT.ERR"));
  EXPECT_FALSE(files.remove("BHOLT.ERR"));
}

// The error log is appended to only as a regular file of its own name: a
// link there (to a file, to /dev/zero, or dangling) or a FIFO is refused at
// once, and nothing is written or made through it.
TEST_F(HostFilesTest, AppendRefusesLinksAndAnythingButAFile) {
  HostFileSystem files(root);
  { std::ofstream(root + "/target") << "kept\n"; }
  fs::create_symlink(root + "/target", root + "/TOFILE.ERR");
  fs::create_symlink("/dev/zero", root + "/TOZERO.ERR");
  fs::create_symlink(root + "/made", root + "/DANGLING.ERR");
  ASSERT_EQ(::mkfifo((root + "/FIFO.ERR").c_str(), 0600), 0);
  for (const char* name : {"TOFILE.ERR", "TOZERO.ERR", "DANGLING.ERR", "FIFO.ERR"})
    EXPECT_FALSE(files.append(name, "entry\r\n")) << name;
  EXPECT_EQ(files.readAll("target"), "kept\n");
  EXPECT_FALSE(fs::exists(root + "/made"));
}

TEST_F(HostFilesTest, RecordAccessReadsAndWritesAtOffsets) {
  HostFileSystem files(root);
  const OpenResult missing = files.open("missing.dat", OpenMode::readWrite);
  EXPECT_EQ(missing.file, nullptr);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_EQ(files.readAll("missing.dat"), std::nullopt);
  auto file = files.open("Rec.dat", OpenMode::create).file;
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(file->writeAt(0, "abcdef", 6));
  ASSERT_TRUE(file->writeAt(4, "XYZ", 3));
  EXPECT_EQ(file->size(), 7);
  char buf[4] = {};
  EXPECT_TRUE(file->readAt(3, buf, 3));
  EXPECT_EQ(std::string(buf, 3), "dXY");
  EXPECT_FALSE(file->readAt(5, buf, 3));  // past the end
  file.reset();
  auto reader = files.open("REC.DAT", OpenMode::readOnly).file;
  ASSERT_NE(reader, nullptr);
  const WriteResult refused = reader->writeAt(0, "q", 1);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error, EBADF);
  EXPECT_EQ(files.readAll("rec.dat"), "abcdXYZ");
}

}  // namespace
}  // namespace bh
