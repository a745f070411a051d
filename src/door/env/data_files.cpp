// Tests for files and the locks of the shared data files.
//
// A data file's lock is two things at once. The lock file (the name with its
// last character replaced by "X") is what other programs on the BBS look for;
// the kernel lock on that lock file is what keeps the nodes apart: a lock file
// is treated as stale only while nobody holds its kernel lock, and a node that
// has to wait sleeps in the kernel instead of polling.
#include "door/env/data_files.h"

#include "door/env/program_exit.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "context.h"
#include "door/env/session_log.h"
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
constexpr int maxLockPasses = 50;

constexpr std::string_view logName = "BHOLT.ERR";

std::string lockKey(std::string_view lockName) {
  std::string k(lockName);
  std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::toupper(c); });
  return k;
}

void localLine(Context& ctx, std::string_view text) {
  ctx.console().write(text);
  ctx.console().newLine();
}

// Waits while a lock file that nobody's kernel lock guards is there; true when it went away.
bool waitForLockFile(Context& ctx, const std::string& lockName, int& waits, bool& broken) {
  while (ctx.files().exists(lockName)) {
    if (waits >= maxLockFileWaits) return false;
    ctx.clock().delay(lockWaitMs);
    ++waits;
    if (waits == staleAfterWaits && !broken) {
      broken = true;
      ctx.files().remove(lockName);
    }
  }
  return true;
}

void takeLock(Context& ctx, const std::string& lockName) {
  int waits = 0;
  bool broken = false;
  std::shared_ptr<FileLock> lock;
  for (int pass = 0; pass < maxLockPasses; ++pass) {
    lock = ctx.files().lockExclusive(lockName);
    if (!lock) return;  // the lock file cannot be made: go on unguarded, as without locks
    if (lock->created()) break;
    if (!waitForLockFile(ctx, lockName, waits, broken)) break;
    lock.reset();  // it went away: take a fresh one
  }
  if (lock) ctx.locks.held[lockKey(lockName)] = std::move(lock);
}

}  // namespace

std::string lockFileName(std::string_view name) {
  std::string lockName(name);
  if (!lockName.empty()) lockName.back() = 'X';
  return lockName;
}

bool fileExists(Context& ctx, std::string_view name) { return ctx.files().exists(name); }

void deleteFileIfExists(Context& ctx, std::string_view name) {
  if (fileExists(ctx, name)) ctx.files().remove(name);
}

void lockDataFile(Context& ctx, std::string_view name, bool mustExist) {
  std::string lockName = lockFileName(name);
  // A lock this run still holds (an operation that ended in a failure left
  // it) is its own: taking it again would wait on itself.
  if (!ctx.locks.held.count(lockKey(lockName))) takeLock(ctx, lockName);
  if (mustExist && !fileExists(ctx, name)) {
    unlockDataFile(ctx, name);
    localLine(ctx, std::string(name) + " does not exist!");
    logFailure(ctx, std::string(name) + " does not exist!", "looked for " + ctx.files().resolve(name));
    ctx.files().append(logName, std::string(name) + " Did Not Exist!\r\n");
    endProgram(0);
  }
}

void unlockDataFile(Context& ctx, std::string_view name) {
  std::string lockName = lockFileName(name);
  auto held = ctx.locks.held.find(lockKey(lockName));
  // Only a lock this run holds is removed: a lock file found without it may
  // be another node's, taken since.
  if (held == ctx.locks.held.end()) return;
  // The lock file goes first, while the kernel lock is still held, so that a
  // waiting node never finds an unguarded lock file of ours.
  deleteFileIfExists(ctx, lockName);
  ctx.locks.held.erase(held);
}

}  // namespace bh
