#include "records/shared_file_access.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "context.h"
#include "door/exit/data_files.h"
#include "door/run/exit_texts.h"
#include "door/run/session_log.h"
#include "door/run/program_exit.h"
#include "platform/clock.h"
#include "platform/text_console.h"

namespace bh {

namespace {

// An open can fail for a moment while another program has the file; the
// tries are spaced a second apart.
constexpr int openTries = 5;
constexpr int retryDelayMs = 1000;

// The data-file error end after the lines said before it (each with its newline).
[[noreturn]] void stopAfter(Context& ctx, std::string said, std::string_view message) {
  ctx.console().write(message);
  ctx.console().newLine();
  logEvent(ctx.eventLog, message);
  endProgram(dataFileErrorCode, said.append(message).append("\n"));
}

}  // namespace

void stopWithDataFileError(Context& ctx, std::string_view message) { stopAfter(ctx, {}, message); }

void sharedFileAccess(Context& ctx, const SharedFile& file, OpenMode mode,
                      const std::function<void(OpenFile&)>& work) {
  sharedFileAccess(ctx, DataFileLock{}, file, mode, work);
}

void sharedFileAccess(Context& ctx, DataFileLock lock, const SharedFile& file, OpenMode mode,
                      const std::function<void(OpenFile&)>& work) {
  if (!lock) lock = lockDataFile(ctx.dataFiles, file.name, false);
  if (!lock) stopWithDataFileError(ctx, file.openFailedMessage);
  // A link could put this run's records into any file the door may write;
  // a FIFO or a device would be waited on or acted on.
  if (const std::string kind = ctx.files().notAFile(file.name); !kind.empty()) {
    lock.release();
    refuseNotAFile(ctx, file.name, kind, file.openFailedMessage);
  }
  // Checked under the lock, so that a node still creating the file is waited for.
  if (!fileExists(ctx.files(), file.name)) {
    lock.release();
    stopWithDataFileError(ctx, file.missingMessage);
  }
  std::unique_ptr<OpenFile> open;
  int error = 0;
  for (int attempt = 0; attempt < openTries && !open; ++attempt) {
    errno = 0;
    open = ctx.files().open(file.name, mode);
    error = errno;
    // No wait mends a file the door's user may not open.
    if (!open && (error == EACCES || error == EPERM || error == EROFS)) break;
    if (!open) ctx.clock().delay(retryDelayMs);
  }
  // The lock stays: the next operation finds it this run's own, or another
  // node finds it stale once this run has ended.
  if (!open) {
    lock.leaveInPlace();
    const std::string user = ctx.files().userName();
    if (error != 0)
      logEvent(ctx.eventLog, "cannot open " + ctx.files().resolve(file.name) + (user.empty() ? "" : " as user " + user) +
                        ": " + std::strerror(error));
    stopWithDataFileError(ctx, file.openFailedMessage);
  }
  try {
    work(*open);
  } catch (const RunTimeFailure& failure) {
    open.reset();
    noteDataFileFailure(ctx, file.name, failure);
    throw;  // the lock lets go on the way out
  }
}

void refuseNotAFile(Context& ctx, std::string_view name, std::string_view kind, std::string_view openFailedMessage) {
  const std::string line = std::string(name) + " is " + std::string(kind) +
                           (kind == "a symbolic link" ? "; the door does not follow it." : "; the door does not open it.");
  ctx.console().write(line);
  ctx.console().newLine();
  logEvent(ctx.eventLog, line);
  stopAfter(ctx, line + "\n", openFailedMessage);
}

void noteDataFileFailure(Context& ctx, std::string_view name, const RunTimeFailure& failure) {
  std::string why = std::string(name) + ": " + runTimeErrorText(failure.code);
  if (!failure.detail.empty()) why += " (" + failure.detail + ")";
  logEvent(ctx.eventLog, why);
}

}  // namespace bh
