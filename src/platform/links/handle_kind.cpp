/*
 * Tells a socket, a terminal and anything else open apart by asking the system about the
 * descriptor.
 */
#include "platform/links/handle_kind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace bh {

HandleKind handleKind(std::int64_t handle) {
  // Checked before the cast, which would turn 4294967296 into descriptor 0.
  if (handle < 0 || handle > std::numeric_limits<int>::max()) return HandleKind::notOpen;
  const int fd = static_cast<int>(handle);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return HandleKind::notOpen;
  if (S_ISSOCK(st.st_mode)) return HandleKind::socket;
  if (::isatty(fd)) return HandleKind::terminal;
  return HandleKind::other;
}

bool standardIoForAnUnusableHandle() { return true; }

}  // namespace bh
