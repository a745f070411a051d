/*
 * Classifies a handle by asking the kernel about its descriptor, reading nothing from it; the
 * standard input test builds on that classification.
 */
#include "platform/links/handle_kind.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <string_view>

namespace bh {

HandleKind handleKind(std::int64_t handle) {
  // Checked before the cast: 4294967296 would otherwise narrow to 0 and be taken for standard
  // input.
  if (handle < 0 || handle > std::numeric_limits<int>::max()) return HandleKind::notOpen;
  const int fd = static_cast<int>(handle);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return HandleKind::notOpen;
  if (S_ISSOCK(st.st_mode)) return HandleKind::socket;
  if (::isatty(fd)) return HandleKind::terminal;
  return HandleKind::other;
}

bool isTcpSocket(std::int64_t handle) {
  if (handle < 0 || handle > std::numeric_limits<int>::max()) return false;
  const int fd = static_cast<int>(handle);
  int domain = 0;
  int type = 0;
  socklen_t size = sizeof domain;
  if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0) return false;
  // getsockopt() writes back the length it stored, so size is set again for the second call.
  size = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0) return false;
  return (domain == AF_INET || domain == AF_INET6) && type == SOCK_STREAM;
}

bool standardIoForAnUnusableHandle() { return true; }

const char* standardInputLine() {
  const HandleKind kind = handleKind(STDIN_FILENO);
  if (kind == HandleKind::socket) return "a socket";
  const char* name = kind == HandleKind::terminal ? ::ttyname(STDIN_FILENO) : nullptr;
  // A terminal whose name cannot be found, or one like /dev/tty1, gives the empty string.
  return name != nullptr && std::string_view(name).starts_with("/dev/pts/") ? "a pseudo-terminal" : "";
}

}  // namespace bh
