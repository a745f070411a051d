// Whether a file is there, and the locks of the shared data files.
//
// A data file's lock is two things at once. The lock file (the name with its
// last character replaced by "X") is what other programs on the BBS look for;
// the kernel lock on that lock file is what keeps the nodes apart: a lock file
// is treated as stale only while nobody holds its kernel lock.
//
// Before either, a node takes its turn at the data file: the kernel lock on
// the data file itself, waited for asleep. Nodes of this program then meet
// at the lock file one at a time, instead of all racing to make it (every
// try a write to the folder, every miss a read of the folder's listing) and
// polling for it; the one before wakes the next as it lets go. The turn only
// queues: the lock file and its kernel lock alone still keep every node
// apart, a node of an older version that takes no turn included.
#include "door/exit/data_files.h"

#include "door/exit/exit_procedure.h"
#include "door/io/local_writer.h"
#include "door/run/program_exit.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "door/exit/data_file_locks.h"
#include "door/io/screen.h"
#include "door/io/serial_layer.h"
#include "door/run/session_log.h"
#include "door/io/colour_output.h"
#include "door/io/idle_wait.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text_console.h"

namespace bh {

namespace {

constexpr int lockWaitMs = 50;
// A lock file that no node's kernel lock guards is removed after this many
// waits (about half a second): its owner is another program or a node that died.
constexpr int staleAfterWaits = 9;
// If such a lock file keeps coming back after it was removed, the wait ends
// after this many steps (30 s) and the operation goes on under the kernel
// lock alone, which still keeps the nodes apart.
constexpr int maxLockFileWaits = 600;
// Lock files that vanish and reappear between passes; bounded for the same reason.
constexpr int maxLockFilePasses = 50;
// A turn at a data file is waited for in steps this long, the carrier
// watched between them; each step counts as that many busy waits, so that a
// turn and the lock after it share the same five seconds.
constexpr int turnStepMs = 100;
constexpr int lockFileErrorCode = 1;

std::string lockKey(std::string_view lockName) {
  std::string k(lockName);
  std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::toupper(c); });
  return k;
}

// What every step of a lock wait looks at first. A caller who hangs up
// meanwhile ends the door the usual way; at the end of the run (the last
// save) there is no caller to watch.
void lockWaitCheck(DataFiles& files) {
  Screen& screen = files.screen;
  if (!screen.localMode && screen.serialSlot != nullptr && !screen.exiting && !screen.serial().commCarrier()) {
    carrierLost(screen);
  }
  endIfStopRequested(files.wait);
}

void lockWaitStep(DataFiles& files, int ms = lockWaitMs) {
  lockWaitCheck(files);
  files.clock().delay(ms);
}

// Waits for this node's turn at the data file (none when the file is not
// there yet or is no regular file). A turn that another process keeps past
// the busy bound is given up: the lock file then decides, with the bound
// used up for a kernel lock held on it, and its own for a lock file left
// without one.
std::shared_ptr<FileLock> takeTurn(DataFiles& files, std::string_view name, int& busyWaits) {
  // The first try does not wait, so a node nobody is ahead of looks at
  // nothing else, as a lock that is free never did.
  for (int waitMs = 0; busyWaits < maxLockBusyWaits; waitMs = turnStepMs) {
    if (waitMs > 0) lockWaitCheck(files);
    LockAttempt turn = files.files().lockFileItself(name, waitMs);
    if (turn.lock) return std::move(turn.lock);
    if (!turn.busy) return nullptr;
    busyWaits += waitMs / lockBusyWaitMs;
  }
  return nullptr;
}

[[noreturn]] void lockFileUnusable(DataFiles& files, const std::string& lockName, int error) {
  const std::string kind = files.files().notAFile(lockName);
  const std::string why = !kind.empty() ? "it is " + kind
                          : error != 0  ? std::string(std::strerror(error))
                                        : std::string("it cannot be made");
  const std::string line = "Cannot use the lock file " + lockName + ": " + why + ".";
  std::string said;
  for (const std::string& shown : {line, std::string("Exiting at Errorlevel 1")}) {
    localLine(files.screen, shown);
    said += shown + "\n";
  }
  logEvent(files.log, line);
  endProgram(lockFileErrorCode, said);
}

// Waits while a lock file that nobody's kernel lock guards is there; true when it went away.
bool waitForLockFile(DataFiles& files, const std::string& lockName, int& waits, bool& broken) {
  while (files.files().exists(lockName)) {
    if (waits >= maxLockFileWaits) return false;
    lockWaitStep(files);
    ++waits;
    if (waits == staleAfterWaits && !broken) {
      broken = true;
      files.files().remove(lockName);
    }
  }
  return true;
}

// Null when another process kept the kernel lock past the bound.
std::shared_ptr<FileLock> takeLock(DataFiles& files, const std::string& lockName, int busyWaits) {
  int waits = 0;
  bool broken = false;
  for (int pass = 0; pass < maxLockFilePasses;) {
    LockAttempt attempt = files.files().tryLockExclusive(lockName);
    if (attempt.busy) {
      if (++busyWaits > maxLockBusyWaits) return nullptr;
      lockWaitStep(files, lockBusyWaitMs);
      continue;
    }
    if (!attempt.lock) lockFileUnusable(files, lockName, attempt.error);
    std::shared_ptr<FileLock> lock = std::move(attempt.lock);
    // A lock file there before us, still there once its kernel lock is ours,
    // is left by a node that died or by another program: waited for, then broken.
    if (lock->created() || !waitForLockFile(files, lockName, waits, broken)) return lock;
    ++pass;  // it went away: take a fresh one
  }
  return nullptr;
}

}  // namespace

std::string lockFileName(std::string_view name) {
  std::string lockName(name);
  if (!lockName.empty()) lockName.back() = 'X';
  return lockName;
}

bool fileExists(FileSystem& files, std::string_view name) { return files.exists(name); }

void deleteFileIfExists(FileSystem& files, std::string_view name) {
  if (fileExists(files, name)) files.remove(name);
}

DataFileLock::DataFileLock(DataFileLock&& other) noexcept
    : files_(other.files_),
      lockName_(std::move(other.lockName_)),
      lock_(std::move(other.lock_)),
      turn_(std::move(other.turn_)) {}

DataFileLock& DataFileLock::operator=(DataFileLock&& other) noexcept {
  if (this != &other) {
    release();
    files_ = other.files_;
    lockName_ = std::move(other.lockName_);
    lock_ = std::move(other.lock_);
    turn_ = std::move(other.turn_);
  }
  return *this;
}

DataFileLock::~DataFileLock() { release(); }

void DataFileLock::release() {
  // Only a lock this object holds is removed: a lock file found without it
  // may be another node's, taken since.
  if (!lock_) return;
  deleteFileIfExists(files_->files(), lockName_);
  lock_.reset();
  turn_.reset();
}

void DataFileLock::leaveInPlace() {
  if (!lock_) return;
  files_->locks.leftInPlace[lockKey(lockName_)] = DataFileLocks::Left{std::move(lock_), std::move(turn_)};
}

DataFileLock lockDataFile(DataFiles& files, std::string_view name, bool mustExist) {
  DataFileLock taken;
  taken.files_ = &files;
  taken.lockName_ = lockFileName(name);
  // A lock this run left in place is its own: taking it again would wait on itself.
  if (auto left = files.locks.leftInPlace.find(lockKey(taken.lockName_)); left != files.locks.leftInPlace.end()) {
    taken.lock_ = std::move(left->second.lock);
    taken.turn_ = std::move(left->second.turn);
    files.locks.leftInPlace.erase(left);
  } else {
    int busyWaits = 0;
    std::shared_ptr<FileLock> turn = takeTurn(files, name, busyWaits);
    taken.lock_ = takeLock(files, taken.lockName_, busyWaits);
    if (!taken.lock_) return DataFileLock{};
    taken.turn_ = std::move(turn);
  }
  if (mustExist && !fileExists(files.files(), name)) {
    taken.release();
    localLine(files.screen, std::string(name) + " does not exist!");
    logFailure(files.log, std::string(name) + " does not exist!", "looked for " + files.files().resolve(name));
    files.files().append(errorLogName, std::string(name) + " Did Not Exist!\r\n");
    endProgram(0);
  }
  return taken;
}

}  // namespace bh
