#include "platform/host_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace bh {

bool appendInOneWrite(const std::string& path, std::string_view text) {
  // O_NONBLOCK: a FIFO with no reader refuses at once instead of holding the
  // door; for a regular file it changes nothing.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0664);
  if (fd < 0) return false;
  ssize_t put = 0;
  do {
    put = ::write(fd, text.data(), text.size());
  } while (put < 0 && errno == EINTR);
  ::close(fd);
  return put == static_cast<ssize_t>(text.size());
}

bool sameFile(int a, int b) {
  struct stat sa {}, sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool HostLogFile::append(const std::string& path, std::string_view text) { return appendInOneWrite(path, text); }

void HostLogFile::tellSysop(std::string_view line) {
  if (localScreen_ && localScreen_()) return;
  struct stat st {};
  if (::fstat(STDERR_FILENO, &st) != 0) return;
  // Standard error that is the caller's standard input or output, or the
  // caller's socket, would show the sysop's message to the caller.
  if (sameFile(STDERR_FILENO, STDIN_FILENO) || sameFile(STDERR_FILENO, STDOUT_FILENO)) return;
  const int caller = callerDescriptor_ ? callerDescriptor_() : -1;
  if (caller >= 0 && sameFile(STDERR_FILENO, caller)) return;
  const std::string text = "brambleholt: " + std::string(line) + "\n";
  ssize_t put = 0;
  do {
    put = ::write(STDERR_FILENO, text.data(), text.size());
  } while (put < 0 && errno == EINTR);
}

}  // namespace bh
