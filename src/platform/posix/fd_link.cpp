#include "platform/posix/fd_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/links/hangup_signals.h"
#include "platform/links/utf8_codec.h"

namespace bh {

namespace {

constexpr std::size_t readChunk = 4096;
// Reads per poll when every byte read was telnet and nothing reached the door.
constexpr int readsPerPoll = 4;
// How often the carrier test looks at the descriptors for a hang-up.
constexpr long long hangUpCheckIntervalMs = 10;
// After the line was found empty, input that no idle wait has reported is
// looked for again this long after.
constexpr long long newsAfterUs = 1000;
// Longest wait for a stalled caller before a hang-up signal is looked at again.
constexpr long signalCheckMs = 200;

// Milliseconds on the kernel's coarse clock: a few nanoseconds to read,
// fine enough for the intervals here.
long long coarseMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

long long monotonicUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

bool isSocket(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

FdLink::Descriptor FdLink::prepare(int fd) {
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

void FdLink::restore(const Descriptor& d) {
  if (d.savedTerminal) tcsetattr(d.fd, TCSADRAIN, &d.terminal);
  if (d.savedFlags >= 0) fcntl(d.fd, F_SETFL, d.savedFlags);
}

FdLink::FdLink(LinkEnds ends, std::vector<std::unique_ptr<LinkCodec>> codecs, int stallLimitMs)
    : ends_(ends), codecs_(std::move(codecs)), stallLimitMs_(stallLimitMs) {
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
  pending_.reserve(linkOutputCapacity);
  for (auto& codec : codecs_) codec->opening(wire_);
  if (!wire_.empty()) sendWire();
}

FdLink::~FdLink() {
  flush();
  if (!lost_) {
    for (auto& codec : codecs_) codec->closing(wire_);
    if (!wire_.empty()) sendWire();
  }
  // Output first: when both are the same terminal, the input's copy is the
  // one taken before the link changed anything.
  restore(out_);
  restore(in_);
  if (ends_.owned) {
    if (ends_.readFd >= 0) close(ends_.readFd);
    if (ends_.writeFd >= 0 && ends_.writeFd != ends_.readFd) close(ends_.writeFd);
  }
}

void FdLink::useUtf8(bool on) {
  if (on == (utf8_ != nullptr)) return;
  flush();
  if (on) {
    auto stage = std::make_unique<Utf8Codec>();
    utf8_ = stage.get();
    codecs_.insert(codecs_.begin(), std::move(stage));  // nearest the door
  } else {
    std::erase_if(codecs_, [&](const std::unique_ptr<LinkCodec>& c) { return c.get() == utf8_; });
    utf8_ = nullptr;
  }
}

bool FdLink::connected() {
  if (lost_) return false;
  if (!lineCarrier()) {
    lost_ = true;
    return false;
  }
  const long long now = coarseMs();
  if (lastHangUpCheckMs_ < 0 || now - lastHangUpCheckMs_ >= hangUpCheckIntervalMs) {
    lastHangUpCheckMs_ = now;
    checkHangUp();
  }
  return !lost_;
}

// A hang-up with keys still unread is left to the reads, so the keys a caller
// typed before leaving are not lost.
void FdLink::checkHangUp() {
  pollfd fds[2] = {{in_.fd, POLLIN | POLLRDHUP, 0}, {out_.fd, 0, 0}};
  const nfds_t n = out_.fd == in_.fd ? 1 : 2;
  if (poll(fds, n, 0) <= 0) return;
  if (fds[0].revents & POLLIN) mayRead_ = true;
  const bool outputGone = n == 2 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  if (outputGone) lost_ = true;
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL)) == 0) return;
  if ((fds[0].revents & POLLIN) == 0)
    lost_ = true;
  else if (receivedPos_ == received_.size())
    readSome();  // keys first; the end of file after them drops the carrier
}

long FdLink::readFrom(void* buffer, std::size_t size) {
  return in_.socket ? recv(in_.fd, buffer, size, MSG_DONTWAIT) : read(in_.fd, buffer, size);
}

long FdLink::writeTo(const char* data, std::size_t size) {
  return out_.socket ? send(out_.fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL)
                     : write(out_.fd, data, size);
}

void FdLink::readSome() {
  char buffer[readChunk];
  for (int tries = 0; tries < readsPerPoll && receivedPos_ == received_.size() && !lost_; ++tries) {
    const long n = readFrom(buffer, sizeof buffer);
    if (n == 0) {
      lost_ = true;  // end of file: the caller hung up
      break;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) lost_ = true;
      mayRead_ = false;
      emptyReadUs_ = monotonicUs();
      break;
    }
    // A read that did not fill the buffer took all there was: the next
    // may wait for the idle wait to see more (or the time to pass).
    mayRead_ = static_cast<std::size_t>(n) == sizeof buffer;
    if (!mayRead_) emptyReadUs_ = monotonicUs();
    spoke_ = true;
    received_.clear();
    receivedPos_ = 0;
    std::string data(buffer, static_cast<std::size_t>(n));
    bool broken = false;
    for (auto it = codecs_.rbegin(); it != codecs_.rend(); ++it) {
      std::string decoded;
      (*it)->decode(data, decoded, wire_);
      data = std::move(decoded);
      broken = broken || (*it)->broken();
    }
    received_ = std::move(data);
    // A stage's answer goes out before the next read, which may find the end
    // of the caller's side; and its last word to a caller who broke its
    // protocol (an HTTP status, a close frame) before the carrier drops.
    if (!wire_.empty()) sendWire();
    if (broken) lost_ = true;
  }
  // Answers to the caller's negotiations go out at once, urgent data after
  // them (a socket's only: a pipe has none).
  if (!wire_.empty()) sendWire();
  std::string urgent;
  for (auto& codec : codecs_) codec->takeUrgent(urgent);
  if (!urgent.empty() && out_.socket && !lost_)
    send(out_.fd, urgent.data(), urgent.size(), MSG_OOB | MSG_NOSIGNAL | MSG_DONTWAIT);
}

LinkCaller FdLink::linkCaller() {
  for (const auto& codec : codecs_) {
    if (const LinkCaller* caller = codec->caller()) {
      const bool waiting = caller->handshake == LinkCaller::Handshake::pending ||
                           caller->handshake == LinkCaller::Handshake::answered ||
                           caller->terminalQuery == LinkCaller::TerminalQuery::asked || !spoke_;
      if (waiting && !lost_) byteWaiting();
      LinkCaller seen = *caller;
      seen.spoke = spoke_;
      return seen;
    }
  }
  return {};
}

// The wait's poll() would have reported a hang-up on the descriptor as
// well, so where that one descriptor is both ends the next carrier test
// needs no poll() of its own either.
void FdLink::inputQuiet() {
  if (lost_) return;
  mayRead_ = false;
  emptyReadUs_ = monotonicUs();
  if (oneEnd_) lastHangUpCheckMs_ = coarseMs();
}

// Waits that do not go through the idle wait (a pause of a few
// milliseconds) still see input once a millisecond has passed.
bool FdLink::news() {
  if (receivedPos_ < received_.size() || lost_ || mayRead_) return true;
  return monotonicUs() - emptyReadUs_ >= newsAfterUs;
}

bool FdLink::byteWaiting() {
  if (receivedPos_ < received_.size()) return true;
  if (lost_ || in_.fd < 0) return false;
  readSome();
  return receivedPos_ < received_.size();
}

int FdLink::readByte() {
  if (!byteWaiting()) return -1;
  return static_cast<std::uint8_t>(received_[receivedPos_++]);
}

void FdLink::writeByte(std::uint8_t byte) {
  if (lost_) return;
  pending_.push_back(static_cast<char>(byte));
  if (pending_.size() >= linkOutputCapacity) flush();
}

void FdLink::flush() {
  if (pending_.empty() && wire_.empty()) return;
  if (lost_) {
    pending_.clear();
    wire_.clear();
    return;
  }
  std::string data = std::move(pending_);
  pending_.clear();
  for (auto& codec : codecs_) {
    std::string encoded;
    codec->encode(data, encoded);
    data = std::move(encoded);
  }
  wire_ += data;
  sendWire();
}

void FdLink::sendWire() {
  using clock = std::chrono::steady_clock;
  std::size_t offset = 0;
  auto lastProgress = clock::now();
  while (offset < wire_.size() && !lost_) {
    const long n = writeTo(wire_.data() + offset, wire_.size() - offset);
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
      const long left = stallLimitMs_ - waited;
      if (left <= 0 || hangUpSignalled()) {
        lost_ = true;  // the caller has taken nothing for the whole stall limit, or the BBS hung up
        break;
      }
      // In slices, so a hang-up signal that lands just before the poll still ends the wait soon.
      pollfd p{out_.fd, POLLOUT, 0};
      if (poll(&p, 1, static_cast<int>(std::min(left, signalCheckMs))) > 0 &&
          (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
        lost_ = true;
      continue;
    }
    lost_ = true;  // broken pipe, reset, I/O error
  }
  wire_.clear();
}

}  // namespace bh
