#include "platform/host_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/host_files.h"
#include "platform/posix/file_opening.h"

namespace bh {

namespace {

// A write that went in only in part (the disk is full) is taken back, so the
// log holds whole lines and the next line starts on a line of its own. The
// file is cut only while it still ends where this write ended: a line another
// node appended meanwhile is never cut off.
void takeBack(int fd, ssize_t put) {
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  struct stat st {};
  if (end < put || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != end) return;
  const bool cut = ::ftruncate(fd, end - put) == 0;
  (void)cut;  // a cut that fails leaves the piece: nothing better can be done
}

}  // namespace

WriteResult appendInOneWrite(const std::string& path, std::string_view text) {
  // O_NONBLOCK: a FIFO with no reader refuses at once instead of holding the
  // door; for a regular file it changes nothing. O_NOFOLLOW: a link planted
  // at the log's name would put its lines, which hold text a caller chose,
  // into any file the door may write (or make one where a link dangles).
  // Only a regular file takes the lines: a device or a FIFO with a reader
  // planted at the name is given none.
  const int fd = openFileOnly(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return WriteResult::failed(errno);
  giveToFolderOwner(fd, path);
  ssize_t put = 0;
  do {
    put = ::write(fd, text.data(), text.size());
  } while (put < 0 && errno == EINTR);
  int error = errno;
  if (put >= 0 && put < static_cast<ssize_t>(text.size())) {
    takeBack(fd, put);
    error = ENOSPC;  // what a short write to a file means; the kernel tells it only on the next one
  }
  ::close(fd);
  return put == static_cast<ssize_t>(text.size()) ? WriteResult{} : WriteResult::failed(error);
}

bool sameFile(int a, int b) {
  struct stat sa {}, sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

WriteResult HostLogFile::append(const std::string& path, std::string_view text) {
  return appendInOneWrite(path, text);
}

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
