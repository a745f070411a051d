// File routines of the data-file code: whether a file is there, the locks
// of the files shared by the nodes of one BBS, and the stop on a failed open.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace bh {

class Clock;
class FileLock;
class FileSystem;
struct DataFileLocks;
struct EventLog;
struct ExitState;
struct KeyWait;
struct Screen;

// The handle the data files and the error log work through: the files, the
// clock a lock wait counts on, the locks this run left in place, the exit
// state, the screen a failure is told on (and whose caller's line a lock
// wait watches), the session log and the waits. Each member refers to what
// owns it; whoever assembles a run makes one.
struct DataFiles {
  // The platform's slots, which the run's wiring may fill after this handle is made.
  FileSystem* const& filesSlot;
  Clock* const& clockSlot;
  DataFileLocks& locks;
  ExitState& exit;
  Screen& screen;
  EventLog& log;
  // A lock wait looks at each step for a stop the platform was asked for;
  // the error log pauses to let its lines be read.
  KeyWait& wait;

  FileSystem& files() const { return *filesSlot; }
  Clock& clock() const { return *clockSlot; }
};

// The kernel lock another process holds is tried again every lockBusyWaitMs
// for as long as the five opens a second apart of a data file take (5 s). No
// node holds it for more than a few milliseconds, so the steps are short; one
// that holds it longer is stopped or is another program, and waiting on would
// stall this caller.
inline constexpr int lockBusyWaitMs = 10;
inline constexpr int maxLockBusyWaits = 500;

// The lock file of a data file: its name with the last character replaced by "X".
std::string lockFileName(std::string_view name);
bool fileExists(FileSystem& files, std::string_view name);
void deleteFileIfExists(FileSystem& files, std::string_view name);
// A data file's lock, held while the object lives: it lets go when it goes
// out of scope, whatever way (a return, endProgram, a run-time failure).
// Letting go removes the lock file first, while the kernel lock is still
// held, so that a waiting node never finds an unguarded lock file of ours;
// then the kernel lock and the turn at the data file go.
class DataFileLock {
 public:
  DataFileLock() = default;
  DataFileLock(DataFileLock&& other) noexcept;
  DataFileLock& operator=(DataFileLock&& other) noexcept;
  ~DataFileLock();

  explicit operator bool() const { return lock_ != nullptr; }
  // Lets go now rather than at the end of the scope.
  void release();
  // Leaves the lock file in place (a data file that would not open): this
  // run's next lock of the file takes it as its own without waiting, and
  // once the run has ended another node breaks it as stale.
  void leaveInPlace();

 private:
  friend DataFileLock lockDataFile(DataFiles& files, std::string_view name, bool mustExist);
  DataFiles* files_ = nullptr;
  std::string lockName_;
  std::shared_ptr<FileLock> lock_;
  std::shared_ptr<FileLock> turn_;
};

// Takes the data file's lock (lock file and kernel lock). With mustExist, a
// missing file (decided while the lock is held) ends the program, code 0.
// Empty when another process holds the kernel lock for longer than the
// five opens of a data file take: the caller then gives its "Error Opening"
// end. The wait watches the carrier. A lock file that cannot be made or
// opened (a symbolic link, a folder it cannot be written in) ends the
// program with a message, code 1.
[[nodiscard]] DataFileLock lockDataFile(DataFiles& files, std::string_view name, bool mustExist);
// Called right after an open of name; ends the program (exit code 11) when it failed.
void checkOpenResult(Screen& screen, std::string_view name, bool opened);

}  // namespace bh
