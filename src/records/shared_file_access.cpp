#include "records/shared_file_access.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "door/exit/data_files.h"
#include "door/run/exit_texts.h"
#include "door/run/session_log.h"
#include "door/run/program_exit.h"
#include "door/io/screen.h"
#include "platform/clock.h"
#include "platform/text_console.h"

namespace bh {

namespace {

// An open can fail for a moment while another program has the file; the
// tries are spaced a second apart.
constexpr int openTries = 5;
constexpr int retryDelayMs = 1000;

// The data-file error end after the lines said before it (each with its newline).
[[noreturn]] void stopAfter(DataFiles& data, std::string said, std::string_view message) {
  data.screen.console().write(message);
  data.screen.console().newLine();
  logEvent(data.log, message);
  endProgram(dataFileErrorCode, said.append(message).append("\n"));
}

}  // namespace

void stopWithDataFileError(DataFiles& data, std::string_view message) { stopAfter(data, {}, message); }

void sharedFileAccess(DataFiles& data, const SharedFile& file, OpenMode mode,
                      const std::function<void(OpenFile&)>& work) {
  sharedFileAccess(data, DataFileLock{}, file, mode, work);
}

void sharedFileAccess(DataFiles& data, DataFileLock lock, const SharedFile& file, OpenMode mode,
                      const std::function<void(OpenFile&)>& work) {
  if (!lock) lock = lockDataFile(data, file.name, false);
  if (!lock) stopWithDataFileError(data, file.openFailedMessage);
  // A link could put this run's records into any file the door may write;
  // a FIFO or a device would be waited on or acted on.
  if (const std::string kind = data.files().notAFile(file.name); !kind.empty()) {
    lock.release();
    refuseNotAFile(data, file.name, kind, file.openFailedMessage);
  }
  // Checked under the lock, so that a node still creating the file is waited for.
  if (!fileExists(data.files(), file.name)) {
    lock.release();
    stopWithDataFileError(data, file.missingMessage);
  }
  OpenResult open;
  for (int attempt = 0; attempt < openTries && !open; ++attempt) {
    open = data.files().open(file.name, mode);
    // No wait mends a file the door's user may not open.
    if (!open && (open.error == EACCES || open.error == EPERM || open.error == EROFS)) break;
    if (!open) data.clock().delay(retryDelayMs);
  }
  // The lock stays: the next operation finds it this run's own, or another
  // node finds it stale once this run has ended.
  if (!open) {
    lock.leaveInPlace();
    const std::string user = data.files().userName();
    if (open.error != 0)
      logEvent(data.log, "cannot open " + data.files().resolve(file.name) + (user.empty() ? "" : " as user " + user) +
                        ": " + std::strerror(open.error));
    stopWithDataFileError(data, file.openFailedMessage);
  }
  try {
    work(*open);
  } catch (const RunTimeFailure& failure) {
    open.file.reset();
    noteDataFileFailure(data.log, file.name, failure);
    throw;  // the lock lets go on the way out
  }
}

void refuseNotAFile(DataFiles& data, std::string_view name, std::string_view kind, std::string_view openFailedMessage) {
  const std::string line = std::string(name) + " is " + std::string(kind) +
                           (kind == "a symbolic link" ? "; the door does not follow it." : "; the door does not open it.");
  data.screen.console().write(line);
  data.screen.console().newLine();
  logEvent(data.log, line);
  stopAfter(data, line + "\n", openFailedMessage);
}

void noteDataFileFailure(EventLog& log, std::string_view name, const RunTimeFailure& failure) {
  std::string why = std::string(name) + ": " + runTimeErrorText(failure.code);
  if (!failure.detail.empty()) why += " (" + failure.detail + ")";
  logEvent(log, why);
}

}  // namespace bh
