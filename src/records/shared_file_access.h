// The one way the shared data files are used: under the file's lock, checked
// for while the lock is held, opened with a few tries, closed and unlocked.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "door/exit/data_files.h"
#include "platform/files.h"

namespace bh {

struct EventLog;
struct RunTimeFailure;

struct SharedFile {
  std::string_view name;
  std::size_t recordSize;
  std::string_view missingMessage;     // the file is not there
  std::string_view openFailedMessage;  // it would not open in five tries
};

// Runs work on the open file, under the file's lock, which lets go at the
// end whatever way it comes. A read or write that fails once the file is
// open (a run-time failure thrown by work) notes why in the session log on
// its way out.
void sharedFileAccess(DataFiles& data, const SharedFile& file, OpenMode mode,
                      const std::function<void(OpenFile&)>& work);
// The same, under a lock of the file the caller has already taken (or, when
// lock is empty, one taken here).
void sharedFileAccess(DataFiles& data, DataFileLock lock, const SharedFile& file, OpenMode mode,
                      const std::function<void(OpenFile&)>& work);

// The data-file error end: the message on the local console (and in the
// session log, and in what the stop said), exit code 1.
[[noreturn]] void stopWithDataFileError(DataFiles& data, std::string_view message);
// A data file that is no regular file (kind: what notAFile says it is) is
// not opened: said so, then the file's "Error Opening" end.
[[noreturn]] void refuseNotAFile(DataFiles& data, std::string_view name, std::string_view kind,
                                 std::string_view openFailedMessage);

// What a failed read or write of a data file leaves: a line in the session
// log saying why.
void noteDataFileFailure(EventLog& log, std::string_view name, const RunTimeFailure& failure);

}  // namespace bh
