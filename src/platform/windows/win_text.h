// Small helpers the Windows side shares: the door's UTF-8 texts as the wide
// strings Windows takes, and Windows' error codes as the errno values the
// door's messages are written with.
#pragma once

#include <string>
#include <string_view>

namespace bh::win {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// The errno value that stands for a Windows error code (GetLastError()).
int errnoFrom(unsigned long windowsError);

// Starts Winsock once for the process; true when it is there.
bool winsockReady();

// The handle numbered descriptor (standard input's for 0) is a stream socket
// that Winsock knows as one. Under Wine a socket inherited from another
// process is not known so (see handle_kind.h).
bool isStreamSocket(long long descriptor);

}  // namespace bh::win
