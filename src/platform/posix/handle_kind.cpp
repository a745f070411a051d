#include "platform/links/handle_kind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <string_view>

namespace bh {

HandleKind handleKind(std::int64_t handle) {
  if (handle < 0 || handle > std::numeric_limits<int>::max()) return HandleKind::notOpen;
  const int fd = static_cast<int>(handle);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return HandleKind::notOpen;
  if (S_ISSOCK(st.st_mode)) return HandleKind::socket;
  if (::isatty(fd)) return HandleKind::terminal;
  return HandleKind::other;
}

bool standardIoForAnUnusableHandle() { return true; }

const char* standardInputLine() {
  const HandleKind kind = handleKind(STDIN_FILENO);
  if (kind == HandleKind::socket) return "a socket";
  const char* name = kind == HandleKind::terminal ? ::ttyname(STDIN_FILENO) : nullptr;
  return name != nullptr && std::string_view(name).starts_with("/dev/pts/") ? "a pseudo-terminal" : "";
}

}  // namespace bh
