// The shared data files in a folder someone has tampered with: symbolic links
// where the files or their lock files should be, and a lock another program
// holds and never lets go. The door neither writes through a link nor waits
// without end.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/host_files.h"
#include "records/records_fixture.h"
#include "records/score_file.h"
#include "support/bounded_child.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace bh {
namespace {

namespace fs = std::filesystem;
using testing::onRun;
using testing::RecordsDoor;
using testing::scoreBytes;

class HostileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char node[] = "/tmp/bh-hostile-XXXXXX";
    char elsewhere[] = "/tmp/bh-elsewhere-XXXXXX";
    ASSERT_NE(::mkdtemp(node), nullptr);
    ASSERT_NE(::mkdtemp(elsewhere), nullptr);
    root = node;
    outside = elsewhere;
  }
  void TearDown() override {
    fs::remove_all(root);
    fs::remove_all(outside);
  }
  void put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  std::string read(const fs::path& path) { return fileBytes(path); }
  // A door of John Smith's on the folder's real files.
  struct Door : RecordsDoor {
    HostFileSystem host;
    explicit Door(const std::string& root) : host(root) { ctx.platform.files = &host; }
  };
  std::string root, outside;
};

TEST_F(HostileFolder, ALinkForADataFileOrALockFileIsRefused) {
  struct Case {
    const char* what;
    const char* link;    // the name in the folder that is a link
    bool targetExists;   // whether what it points to is there
    std::function<void(Context&)> operation;
    std::vector<std::string> rows;  // the local console's first rows
  };
  const std::vector<std::string> scoresLink = {"BHScores.dat is a symbolic link; the door does not follow it.",
                                               "Error Opening BHScores.Dat - Exiting at Errorlevel 1"};
  const std::vector<std::string> lockLink = {"Cannot use the lock file BHScores.daX: it is a symbolic link.",
                                             "Exiting at Errorlevel 1"};
  const Case cases[] = {
      {"score file to a file elsewhere", "BHScores.dat", true, onRun(prepareScoreFiles), scoresLink},
      {"score file to nowhere", "BHScores.dat", false, onRun(prepareScoreFiles), scoresLink},
      {"score file, at a save", "BHScores.dat", true, onRun(savePlayerRecord), scoresLink},
      {"Hall file to a file elsewhere", "HofK.dat", true, onRun(prepareScoreFiles),
       {"HofK.dat is a symbolic link; the door does not follow it.",
        "Error Opening HofK.Dat - Exiting at Errorlevel 1"}},
      {"lock file to nowhere", "BHScores.daX", false, onRun(loadPlayerRecord),
       lockLink},
      {"lock file to a file elsewhere", "BHScores.daX", true, onRun(loadPlayerRecord),
       lockLink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root);
    fs::create_directory(root);
    const fs::path target = fs::path(outside) / "precious";
    fs::remove(target);
    if (c.targetExists) put(target, "precious");
    put(fs::path(root) / "BHScores.dat", scoreBytes("JOHN SMITH", 5, 1));
    put(fs::path(root) / "HofK.dat", std::string(47, '\0'));
    fs::remove(fs::path(root) / c.link);
    fs::create_symlink(target, fs::path(root) / c.link);
    Door d(root);
    EXPECT_EQ(d.run(c.operation), 1);
    for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(d.row(static_cast<int>(i) + 1), c.rows[i]);
    EXPECT_EQ(fs::exists(target), c.targetExists);
    EXPECT_EQ(c.targetExists ? read(target) : "", c.targetExists ? "precious" : "");
    EXPECT_TRUE(fs::is_symlink(fs::path(root) / c.link)) << "the link is the sysop's to look at";
    EXPECT_FALSE(fs::exists(fs::path(root) / "BHScores.daX") && !fs::is_symlink(fs::path(root) / "BHScores.daX"));
  }
}

// Another program holds the score file's kernel lock and never lets go. The
// door runs in a child, so that one waiting on fails the test instead of
// stalling it.
TEST_F(HostileFolder, ALockHeldWithoutEndIsWaitedForBoundedWatchingTheCarrier) {
  put(fs::path(root) / "BHScores.dat", scoreBytes("JOHN SMITH", 5, 1));
  const int holder = ::open((root + "/BHScores.daX").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);  // another open file: the door's own open must wait for it
  struct Case {
    const char* what;
    bool carrier;
    int exitCode;
    const char* firstRow;
    std::int64_t waitedMs;
  };
  const Case cases[] = {
      {"the design's tries, then Error Opening", true, 1, "Error Opening BHScores.Dat - Exiting at Errorlevel 1", 5000},
      {"a hang-up ends the wait the usual way", false, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ChildResult r = runBounded([&](std::string& said) {
      Door d(root);
      d.serial.carrier = c.carrier;
      const int code = d.run(loadPlayerRecord);
      said = d.row(1) + "|" + d.row(2) + "|" + std::to_string(d.clock.delayed);
      return code;
    });
    ASSERT_TRUE(r.exitCode.has_value()) << "the door is still waiting for the lock";
    EXPECT_EQ(*r.exitCode, c.exitCode);
    if (c.carrier) {
      EXPECT_EQ(r.said, std::string(c.firstRow) + "||" + std::to_string(c.waitedMs));
    } else {
      EXPECT_NE(r.said.find("Carrier Dropped, returning to BBS."), std::string::npos) << r.said;
    }
  }
  ::close(holder);
  EXPECT_EQ(read(fs::path(root) / "BHScores.dat"), scoreBytes("JOHN SMITH", 5, 1));
}

// Another program holds the kernel lock of the score file itself, where
// nodes queue for their turn: the door waits for it in bounded steps that
// watch the carrier, then takes the lock file, which alone keeps the nodes
// apart, and goes on.
TEST_F(HostileFolder, ADataFileHeldWithoutEndDelaysTheTurnOnly) {
  put(fs::path(root) / "BHScores.dat", scoreBytes("JOHN SMITH", 5, 1));
  const int holder = ::open((root + "/BHScores.dat").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  for (const bool carrier : {true, false}) {
    SCOPED_TRACE(carrier ? "the turn given up after the bound" : "a hang-up ends the wait the usual way");
    const ChildResult r = runBounded([&](std::string& said) {
      Door d(root);
      d.serial.carrier = carrier;
      const int code = d.run(loadPlayerRecord);
      said = d.row(1) + "|" + d.row(2) + "|" + std::to_string(d.ctx.records.playerTotal);
      return code;
    });
    ASSERT_TRUE(r.exitCode.has_value()) << "the door is still waiting for its turn";
    EXPECT_EQ(*r.exitCode, 0);
    if (carrier) {
      EXPECT_EQ(r.said, "||5");
    } else {
      EXPECT_NE(r.said.find("Carrier Dropped, returning to BBS."), std::string::npos) << r.said;
    }
  }
  ::close(holder);
  EXPECT_FALSE(fs::exists(fs::path(root) / "BHScores.daX"));
}

}  // namespace
}  // namespace bh

namespace bh {
namespace {

// A folder the door may read but not write in, as user nobody: the lock file
// cannot be made, and the door says so instead of going on without a lock.
TEST(HostileFolderAsNobody, ALockFileThatCannotBeMadeEndsTheRunWithAMessage) {
  if (::geteuid() != 0) GTEST_SKIP() << "becoming user nobody needs root";
  const ScratchFolder scratch("readonly");
  const std::string root = scratch.string();
  std::ofstream(root + "/BHScores.dat", std::ios::binary) << scoreBytes("JOHN SMITH", 5, 1);
  ASSERT_EQ(::chmod(root.c_str(), 0555), 0);
  ASSERT_EQ(::chmod((root + "/BHScores.dat").c_str(), 0644), 0);
  const ChildResult r = runBounded([&](std::string& said) {
    const uid_t nobody = 65534;
    if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) return 99;
    RecordsDoor d;
    HostFileSystem host(root);
    d.ctx.platform.files = &host;
    const int code = d.run(loadPlayerRecord);
    said = d.row(1) + "|" + d.row(2) + "|" + std::to_string(d.ctx.records.playerTotal);
    return code;
  });
  ASSERT_TRUE(r.exitCode.has_value());
  EXPECT_EQ(*r.exitCode, 1);
  EXPECT_EQ(r.said, "Cannot use the lock file BHScores.daX: Permission denied.|Exiting at Errorlevel 1|0");
}


// Score files of root's after a first run as root, the door now as nobody:
// the open is refused at once, without the retries meant for a file another
// program holds, and the log says who was refused what.
TEST(HostileFolderAsNobody, AScoreFileTheUserMayNotWriteIsRefusedAtOnceWithTheReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "becoming user nobody needs root";
  const ScratchFolder scratch("rootsfiles");
  const std::string root = scratch.string();
  std::ofstream(root + "/BHScores.dat", std::ios::binary) << scoreBytes("JOHN SMITH", 5, 1);
  ASSERT_EQ(::chmod(root.c_str(), 0777), 0);
  ASSERT_EQ(::chmod((root + "/BHScores.dat").c_str(), 0644), 0);
  const ChildResult r = runBounded([&](std::string& said) {
    const uid_t nobody = 65534;
    if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) return 99;
    RecordsDoor d;
    HostFileSystem host(root);
    d.ctx.platform.files = &host;
    const int code = d.run(addPlayerIfMissing);
    const std::string& log = d.log.files["BHOLT.LOG"];
    said = std::to_string(d.clock.delayed) + "|" + log.substr(log.find(" cannot open ") + 1);
    return code;
  });
  ASSERT_TRUE(r.exitCode.has_value());
  EXPECT_EQ(*r.exitCode, 1);
  EXPECT_EQ(r.said.substr(0, r.said.find('\n')),
            "0|cannot open " + root + "/BHScores.dat as user nobody: Permission denied");
}

}  // namespace
}  // namespace bh
