/*
 * Converts text between UTF-8 and UTF-16, turns Windows error codes into errno values, and tells
 * whether a handle is a stream socket. The functions stand alone, except that isStreamSocket goes
 * through winsockReady first, since socket calls fail until WSAStartup has succeeded. The one
 * piece of state kept is the result of that start.
 */
#include "platform/windows/win_text.h"

#include <winsock2.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <utility>

namespace bh::win {

namespace {

struct ErrorMapping {
  unsigned long windowsError;
  int error;
};

// The errors file and lock calls meet; anything else reads as an I/O error.
constexpr std::array<ErrorMapping, 14> errorTable{{
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EAGAIN},
    {ERROR_LOCK_VIOLATION, EAGAIN},
    {ERROR_DELETE_PENDING, EAGAIN},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_DIRECTORY, ENOTDIR},
}};

}  // namespace

std::wstring widen(std::string_view utf8) {
  // The conversion call rejects a length of zero, so empty text is answered here.
  if (utf8.empty()) return {};
  // The first call only measures: n counts UTF-16 units, without a terminator because the length
  // is given. The two bytes C3 A9 give n = 1.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
  return text;
}

int errnoFrom(unsigned long windowsError) {
  for (const ErrorMapping& m : errorTable)
    if (m.windowsError == windowsError) return m.error;
  return EIO;
}

bool winsockReady() {
  // Process-wide by nature: Winsock is started once and stays for the run.
  static const bool ready = [] {
    WSADATA data{};
    // The static keeps a failure as well: later calls return the same false without another
    // attempt.
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ready;
}

bool isStreamSocket(long long descriptor) {
  if (!winsockReady()) return false;
  HANDLE h = descriptor == 0 ? GetStdHandle(STD_INPUT_HANDLE) : reinterpret_cast<HANDLE>(descriptor);
  int type = 0;
  int size = sizeof type;
  // On a handle that is no socket, such as a file, getsockopt fails and the answer is false. A
  // datagram socket passes the call but not the type test.
  return getsockopt(reinterpret_cast<SOCKET>(h), SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &size) == 0 &&
         type == SOCK_STREAM;
}

}  // namespace bh::win
