// The one way the shared data files are used: under the file's lock, checked
// for while the lock is held, opened with a few tries, closed and unlocked.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/files.h"

namespace bh {

struct Context;

// The game's data-file errors end the program with this code.
inline constexpr int dataFileErrorCode = 1;

struct SharedFile {
  std::string_view name;
  std::size_t recordSize;
  std::string_view missingMessage;     // the file is not there
  std::string_view openFailedMessage;  // it would not open in five tries
};

// Runs work on the open file. A lock this run already holds on the file is
// used (and released at the end) rather than taken again.
void sharedFileAccess(Context& ctx, const SharedFile& file, OpenMode mode,
                      const std::function<void(OpenFile&)>& work);

}  // namespace bh
