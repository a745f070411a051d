// What an inherited handle is, on Windows. Winsock knows a socket by its own
// calls; under Wine a socket inherited from the BBS is a handle that ws2_32
// does not know (its calls fail with WSAENOTSOCK) while ReadFile and
// WriteFile work on it, so a pipe-type handle that is no pipe counts as a
// socket too. A character device (a console, a COM port) is a terminal.
#include <winsock2.h>
#include <windows.h>

#include <limits>

#include "platform/links/handle_kind.h"
#include "platform/windows/win_text.h"

namespace bh {

HandleKind handleKind(std::int64_t value) {
  if (value <= 0 || value > std::numeric_limits<std::int32_t>::max()) return HandleKind::notOpen;
  HANDLE h = reinterpret_cast<HANDLE>(value);
  DWORD flags = 0;
  if (!GetHandleInformation(h, &flags)) return HandleKind::notOpen;
  if (win::winsockReady()) {
    int type = 0;
    int size = sizeof type;
    if (getsockopt(reinterpret_cast<SOCKET>(h), SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &size) == 0)
      return HandleKind::socket;
  }
  switch (GetFileType(h)) {
    case FILE_TYPE_PIPE: {
      DWORD pipeFlags = 0;
      return GetNamedPipeInfo(h, &pipeFlags, nullptr, nullptr, nullptr) ? HandleKind::other : HandleKind::socket;
    }
    case FILE_TYPE_CHAR: return HandleKind::terminal;
    case FILE_TYPE_UNKNOWN: return GetLastError() == NO_ERROR ? HandleKind::other : HandleKind::notOpen;
    default: return HandleKind::other;
  }
}

// A handle (standard input's for 0) that Winsock knows as a stream socket.
bool isTcpSocket(std::int64_t handle) { return win::isStreamSocket(handle); }

bool standardIoForAnUnusableHandle() { return false; }

const char* standardInputLine() { return ""; }  // no serial lines on Windows yet

}  // namespace bh
