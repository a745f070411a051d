// HostFileSystem::lockExclusive: flock on the named file. A waiter that was
// granted the lock of a file that has since been removed or replaced (its
// holder removes it before letting go) starts again on the file now there, so
// every holder holds the lock of the one file the name stands for. A new file
// is locked before it appears under its name, so nobody else can lock it first.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/host_files.h"
#include "platform/posix/file_opening.h"

namespace bh {

namespace {

// Each pass ends in a lock or in a file that changed under us; changes come
// from other nodes finishing, so a few thousand passes are far more than any
// real contention needs, and the bound keeps a broken directory from
// spinning forever.
constexpr int maxLockPasses = 10000;

class HostFileLock : public FileLock {
 public:
  HostFileLock(int fd, bool created) : fd_(fd), created_(created) {}
  ~HostFileLock() override { ::close(fd_); }
  HostFileLock(const HostFileLock&) = delete;
  HostFileLock& operator=(const HostFileLock&) = delete;
  bool created() const override { return created_; }

 private:
  int fd_;
  bool created_;
};

bool lockFd(int fd, bool wait = true) {
  while (::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool stillNamed(int fd, const std::string& path) {
  struct stat held {}, now {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
         held.st_ino == now.st_ino;
}

std::string siblingTempName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

// Makes the file already locked: a locked temporary file linked to the name.
// -1 with errno EEXIST when the name is taken.
int createLocked(const std::string& path) {
  std::string temp = siblingTempName(path);
  int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
  if (fd < 0) return -1;
  giveToFolderOwner(fd, temp);
  if (!lockFd(fd)) {
    ::unlink(temp.c_str());
    ::close(fd);
    return -1;
  }
  int linked = ::link(temp.c_str(), path.c_str());
  int linkErrno = errno;
  ::unlink(temp.c_str());
  if (linked != 0) {
    ::close(fd);
    errno = linkErrno;
    return -1;
  }
  return fd;
}

// Neither locked nor busy: EAGAIN when the file changed under us and
// another pass may lock it.
LockAttempt notLocked(int error) { return LockAttempt{nullptr, false, error}; }

// wait: sleep in the kernel while another process holds the lock; otherwise
// report it busy at once. A lock file that is a symbolic link is never
// opened through (ELOOP), whether it points anywhere or not.
// The file that is there is tried first: opening it writes nothing to the
// folder, where making one takes the folder's own lock three times, and a
// door server's doors, all starting at once, look at many node files each.
// Opened without blocking and kept only when it is a regular file: a FIFO
// or a device planted at a lock file's name is refused (notAFileErrno), not
// waited on, and a folder is not locked in its place.
LockAttempt lockNamed(const std::string& path, bool wait) {
  int fd = openFileOnly(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT) return notLocked(errno);
    fd = createLocked(path);
    if (fd >= 0) return LockAttempt{std::make_unique<HostFileLock>(fd, true), false};
    // Made by another between the two tries: try again.
    return notLocked(errno == EEXIST ? EAGAIN : errno);
  }
  if (!lockFd(fd, wait)) {
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? LockAttempt{nullptr, true} : notLocked(error);
  }
  if (stillNamed(fd, path)) return LockAttempt{std::make_unique<HostFileLock>(fd, false), false};
  ::close(fd);
  return notLocked(EAGAIN);
}

LockAttempt lockPathWithPasses(const std::string& path, bool wait) {
  LockAttempt attempt = notLocked(EAGAIN);
  for (int pass = 0; pass < maxLockPasses; ++pass) {
    attempt = lockNamed(path, wait);
    if (attempt.lock || attempt.busy || attempt.error != EAGAIN) return attempt;
  }
  return attempt;
}

LockAttempt lockWithPasses(const HostFileSystem& files, std::string_view name, bool wait) {
  return lockPathWithPasses(files.resolve(name), wait);
}

// Appended, not "/" + name: GCC 12 at -O3 reports a false overlap (-Wrestrict)
// in the inlined operator+.
std::string ownFilePath(const std::string& root, std::string_view name) {
  std::string path = root == "/" ? std::string() : root;
  return path.append("/").append(name);
}

void endLockSleep(int) {}

// flock(LOCK_EX) that sleeps at most waitMs: a timer's signal, repeated
// every millisecond after the first so that one arriving just before the
// sleep began is not the last, ends the sleep with EINTR. Another signal
// (a stop request) ends it early too; the caller then looks at why.
bool flockWithin(int fd, int waitMs) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno != EWOULDBLOCK || waitMs <= 0) return false;
  struct sigaction quiet {}, before {};
  quiet.sa_handler = endLockSleep;  // no SA_RESTART: the sleep must end
  sigemptyset(&quiet.sa_mask);
  if (::sigaction(SIGALRM, &quiet, &before) != 0) return false;
  sigset_t alarm, mask;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  ::sigprocmask(SIG_UNBLOCK, &alarm, &mask);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  timer_t timer{};
  bool locked = false;
  if (::timer_create(CLOCK_MONOTONIC, &event, &timer) == 0) {
    itimerspec when{};
    when.it_value.tv_sec = waitMs / 1000;
    when.it_value.tv_nsec = static_cast<long>(waitMs % 1000) * 1000000L;
    when.it_interval.tv_nsec = 1000000L;
    if (::timer_settime(timer, 0, &when, nullptr) == 0) locked = ::flock(fd, LOCK_EX) == 0;
    const int error = errno;
    ::timer_delete(timer);
    errno = error;
  }
  const int error = errno;
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
  ::sigaction(SIGALRM, &before, nullptr);
  errno = locked ? 0 : (error == EINTR ? EWOULDBLOCK : error);
  return locked;
}

}  // namespace

std::unique_ptr<FileLock> HostFileSystem::lockExclusive(std::string_view name) {
  return lockWithPasses(*this, name, true).lock;
}

LockAttempt HostFileSystem::tryLockExclusive(std::string_view name) { return lockWithPasses(*this, name, false); }

LockAttempt HostFileSystem::tryLockOwnFile(std::string_view name) {
  return lockPathWithPasses(ownFilePath(root_, name), false);
}

LockAttempt HostFileSystem::lockFileItself(std::string_view name, int waitMs) {
  // Not opened through a link, nor opened at all when it is anything but a
  // regular file: a FIFO would block the open, a device could act on it.
  const std::string path = resolve(name);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return notLocked(errno);
  if (!S_ISREG(st.st_mode)) return notLocked(notAFileErrno);
  const int fd = openFileOnly(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return notLocked(errno);
  if (flockWithin(fd, waitMs)) return LockAttempt{std::make_unique<HostFileLock>(fd, false), false};
  const int error = errno;
  ::close(fd);
  return error == EWOULDBLOCK ? LockAttempt{nullptr, true} : notLocked(error);
}

}  // namespace bh
