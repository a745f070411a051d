#include "platform/posix/fd_transport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/links/hangup_signals.h"

namespace bh {

namespace {

constexpr std::size_t readChunk = 4096;
// After the line was found empty, input that no idle wait has reported is
// looked for again this long after.
constexpr long long newsAfterUs = 1000;
// Longest wait for a stalled caller before a hang-up signal is looked at again.
constexpr long signalCheckMs = 200;

bool isSocket(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

long long monotonicUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

}  // namespace

FdTransport::Descriptor FdTransport::prepare(int fd) {
  Descriptor d;
  d.fd = fd;
  if (fd < 0) return d;
  d.socket = isSocket(fd);
  termios t{};
  if (!d.socket && isatty(fd) && tcgetattr(fd, &t) == 0) {
    d.terminal = t;
    cfmakeraw(&t);
    t.c_cc[VMIN] = 1;  // so an empty non-blocking read is EAGAIN, not 0
    t.c_cc[VTIME] = 0;
    d.savedTerminal = tcsetattr(fd, TCSANOW, &t) == 0;
  }
  if (!d.socket) {
    // Sockets get MSG_DONTWAIT per call; terminals and pipes must not block
    // either, so they are made non-blocking and restored at close.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) == 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0)
      d.savedFlags = flags;
  }
  return d;
}

void FdTransport::restore(const Descriptor& d) {
  if (d.savedTerminal) tcsetattr(d.fd, TCSADRAIN, &d.terminal);
  if (d.savedFlags >= 0) fcntl(d.fd, F_SETFL, d.savedFlags);
}

FdTransport::FdTransport(LinkEnds ends) : ends_(ends) {
  in_ = prepare(ends_.readFd);
  struct stat inFile {}, outFile {};
  oneEnd_ = ends_.writeFd == ends_.readFd ||
            (fstat(ends_.readFd, &inFile) == 0 && fstat(ends_.writeFd, &outFile) == 0 &&
             inFile.st_dev == outFile.st_dev && inFile.st_ino == outFile.st_ino && S_ISSOCK(inFile.st_mode));
  if (ends_.writeFd == ends_.readFd) {
    out_ = in_;
    out_.savedFlags = -1;  // restored once, through in_
    out_.savedTerminal = false;
  } else {
    out_ = prepare(ends_.writeFd);
  }
}

FdTransport::~FdTransport() {
  // Output first: when both are the same terminal, the input's copy is the
  // one taken before the link changed anything.
  restore(out_);
  restore(in_);
  if (ends_.owned) {
    if (ends_.readFd >= 0) close(ends_.readFd);
    if (ends_.writeFd >= 0 && ends_.writeFd != ends_.readFd) close(ends_.writeFd);
  }
}

void FdTransport::inputQuiet() {
  mayRead_ = false;
  emptyReadUs_ = monotonicUs();
}

bool FdTransport::mayFindInput() const { return mayRead_ || monotonicUs() - emptyReadUs_ >= newsAfterUs; }

FdTransport::HangUp FdTransport::lookForHangUp() {
  HangUp seen;
  pollfd fds[2] = {{in_.fd, POLLIN | POLLRDHUP, 0}, {out_.fd, 0, 0}};
  const nfds_t n = out_.fd == in_.fd ? 1 : 2;
  if (poll(fds, n, 0) <= 0) return seen;
  seen.inputWaiting = (fds[0].revents & POLLIN) != 0;
  if (seen.inputWaiting) mayRead_ = true;
  seen.outputGone = n == 2 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  seen.inputEnded = (fds[0].revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL)) != 0;
  return seen;
}

long FdTransport::readFrom(void* buffer, std::size_t size) {
  return in_.socket ? recv(in_.fd, buffer, size, MSG_DONTWAIT) : ::read(in_.fd, buffer, size);
}

long FdTransport::writeTo(const char* data, std::size_t size) {
  return out_.socket ? send(out_.fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL) : ::write(out_.fd, data, size);
}

LinkRead FdTransport::read(std::string& out) {
  if (in_.fd < 0) return LinkRead::empty;
  char buffer[readChunk];
  for (;;) {
    const long n = readFrom(buffer, sizeof buffer);
    if (n == 0) return LinkRead::closed;  // end of file: the caller hung up
    if (n < 0) {
      if (errno == EINTR) continue;
      const bool failed = errno != EAGAIN && errno != EWOULDBLOCK;
      inputQuiet();
      return failed ? LinkRead::closed : LinkRead::empty;
    }
    // A read that did not fill the buffer took all there was: the next
    // may wait for the idle wait to see more (or the time to pass).
    mayRead_ = static_cast<std::size_t>(n) == sizeof buffer;
    if (!mayRead_) emptyReadUs_ = monotonicUs();
    out.append(buffer, static_cast<std::size_t>(n));
    return LinkRead::bytes;
  }
}

void FdTransport::writeUrgent(std::string_view data) {
  if (out_.socket) send(out_.fd, data.data(), data.size(), MSG_OOB | MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool FdTransport::write(std::string_view data, int stallMs) {
  using clock = std::chrono::steady_clock;
  std::size_t offset = 0;
  auto lastProgress = clock::now();
  while (offset < data.size()) {
    const long n = writeTo(data.data() + offset, data.size() - offset);
    if (n > 0) {
      offset += static_cast<std::size_t>(n);
      writeCalls_.fetch_add(1, std::memory_order_relaxed);
      bytesWritten_.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
      lastProgress = clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto waited =
          std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - lastProgress).count();
      const long left = stallMs - waited;
      // The caller has taken nothing for the whole stall limit, or the BBS hung up.
      if (left <= 0 || hangUpSignalled()) return false;
      // In slices, so a hang-up signal that lands just before the poll still ends the wait soon.
      pollfd p{out_.fd, POLLOUT, 0};
      if (poll(&p, 1, static_cast<int>(std::min(left, signalCheckMs))) > 0 &&
          (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
        return false;
      continue;
    }
    return false;  // broken pipe, reset, I/O error
  }
  return true;
}

}  // namespace bh
