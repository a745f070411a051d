// The one way the shared data files are used: under the file's lock, checked
// for while the lock is held, opened with a few tries, closed and unlocked.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/files.h"

namespace bh {

struct Context;
struct RunTimeFailure;

struct SharedFile {
  std::string_view name;
  std::size_t recordSize;
  std::string_view missingMessage;     // the file is not there
  std::string_view openFailedMessage;  // it would not open in five tries
};

// Runs work on the open file. A lock this run already holds on the file is
// used (and released at the end) rather than taken again.
// A read or write that fails once the file is open (a run-time failure
// thrown by work) releases the lock and notes why in the session log on its
// way out.
void sharedFileAccess(Context& ctx, const SharedFile& file, OpenMode mode,
                      const std::function<void(OpenFile&)>& work);

// The data-file error end: the message on the local console (and in the
// session log), exit code 1.
[[noreturn]] void stopWithDataFileError(Context& ctx, std::string_view message);
// A data file that is no regular file (kind: what notAFile says it is) is
// not opened: said so, then the file's "Error Opening" end.
[[noreturn]] void refuseNotAFile(Context& ctx, std::string_view name, std::string_view kind,
                                 std::string_view openFailedMessage);

// What a failed read or write of a data file leaves: a line in the session
// log saying why, and the lock released.
void releaseAfterFailure(Context& ctx, std::string_view name, const RunTimeFailure& failure);

}  // namespace bh
