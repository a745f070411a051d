// A shared file's failure is told with the reason the failing call gave,
// whatever errno holds by the time the message is written (a log write, a
// look at the file or a double that never sets it may change it in between).
#include "records/shared_file_access.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "records/records_fixture.h"
#include "records/score_file.h"

namespace bh {
namespace {

using testing::RecordsDoor;
using testing::scoreBytes;

enum class Failing { open, lock, write };

// The score file's open, lock or record write fails with reason, leaving
// errno at errnoLeft.
struct MisleadingFiles : MemoryFileSystem {
  Failing failing = Failing::open;
  int reason = 0, errnoLeft = 0;

  // Reads as the file it stands for; every write fails.
  struct RefusingWrites : OpenFile {
    std::unique_ptr<OpenFile> file;
    const MisleadingFiles* files = nullptr;
    std::int64_t size() override { return file->size(); }
    bool readAt(std::int64_t offset, void* data, std::size_t n) override { return file->readAt(offset, data, n); }
    WriteResult writeAt(std::int64_t, const void*, std::size_t) override {
      errno = files->errnoLeft;
      return WriteResult::failed(files->reason);
    }
  };

  OpenResult open(std::string_view name, OpenMode mode) override {
    if (key(name) != "bhscores.dat" || failing == Failing::lock) return MemoryFileSystem::open(name, mode);
    if (failing == Failing::open) {
      errno = errnoLeft;
      return OpenResult{nullptr, reason};
    }
    auto refusing = std::make_unique<RefusingWrites>();
    refusing->file = MemoryFileSystem::open(name, mode).file;
    refusing->files = this;
    return OpenResult{std::move(refusing), 0};
  }
  LockAttempt tryLockExclusive(std::string_view name) override {
    if (failing != Failing::lock) return MemoryFileSystem::tryLockExclusive(name);
    errno = errnoLeft;
    return LockAttempt{nullptr, false, reason};
  }
};

TEST(SharedFileAccess, AFailureIsToldWithTheReasonItsCallGave) {
  struct Case {
    const char* what;
    Failing failing;
    int reason, errnoLeft;
    int exitCode;
    const char* logged;
  };
  const Case cases[] = {
      // A refused open is not tried again: no wait mends it.
      {"an open refused, errno left 0", Failing::open, EACCES, 0, 1, "cannot open BHScores.dat: Permission denied"},
      {"an open refused, errno left another reason", Failing::open, EROFS, ENOENT, 1,
       "cannot open BHScores.dat: Read-only file system"},
      {"a lock file that cannot be made", Failing::lock, EACCES, ENOENT, 1,
       "Cannot use the lock file BHScores.daX: Permission denied."},
      {"a record write", Failing::write, EIO, 0, 101,
       "BHScores.dat: I/O ERROR      :Disk write error (Input/output error)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordsDoor d("Jane", "Doe");
    MisleadingFiles files;
    files.failing = c.failing;
    files.reason = c.reason;
    files.errnoLeft = c.errnoLeft;
    files.put("BHScores.dat", scoreBytes("JOHN SMITH", 5, 1));
    d.ctx.platform.files = &files;
    EXPECT_EQ(d.run(addPlayerIfMissing), c.exitCode);
    EXPECT_EQ(d.clock.delayed, 0);
    EXPECT_EQ(files.get("BHScores.dat"), scoreBytes("JOHN SMITH", 5, 1));
    const std::string& log = d.log.files["BHOLT.LOG"];
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace bh
