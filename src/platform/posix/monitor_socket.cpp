// The monitor's transport on POSIX: a UNIX stream socket in the door's
// folder, made with no access for others, whose peers are checked by their
// credentials (the door's own user or root), served by the poll wait.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/monitor_server.h"
#include "platform/monitor_transport.h"
#include "platform/posix/poll_idle.h"

namespace bh {

namespace {

constexpr int listenBacklog = 8;
constexpr mode_t ownerOnly = 0600;
// monitorNodesHere() leaves out numbers above this, though monitorSocketName() makes a name for
// any.
constexpr int lastSocketNode = 255;

std::string systemError(int error) { return std::strerror(error); }

// Fails on an empty name and on one that leaves no room for the terminating zero: with Linux's
// 108-byte sun_path, 107 characters fit and 108 do not.
bool fillAddress(const std::string& name, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (name.empty() || name.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.data(), name.size());
  return true;
}

int bindOwnerOnly(int fd, const sockaddr_un& address) {
  // The file is made with no access for others from the start: the umask is
  // the only say a process has in a socket file's mode at bind.
  const mode_t before = umask(0177);
  const int rc = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // errno is carried over the umask call because open() tests it for EADDRINUSE after this
  // returns.
  const int error = errno;
  umask(before);
  errno = error;
  return rc;
}

// Someone listens on the socket file: a door that is still running.
bool answered(const sockaddr_un& address) {
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const int rc = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // EAGAIN means a full connection queue, which needs a listener; a refused connection means the
  // file was left behind.
  const bool live = rc == 0 || errno == EAGAIN || errno == EINPROGRESS;
  ::close(probe);
  return live;
}

// One connected end, used for both accepted and outgoing connections. It owns the descriptor, and
// idle must outlive it, since the destructor removes the wake source there.
class SocketPeer : public MonitorPeer {
 public:
  SocketPeer(int fd, Idle& idle, PeerHandler handler) : fd_(fd), idle_(idle) {
    source_ = idle_.addWakeSource(fd_, POLLIN, [handler = std::move(handler)](short revents) {
      PeerEvents events;
      events.failed = (revents & (POLLERR | POLLNVAL)) != 0;
      events.output = (revents & POLLOUT) != 0;
      // A hang-up counts as input, so the owner reads what is left and meets the end through
      // read().
      events.input = (revents & (POLLIN | POLLHUP)) != 0;
      handler(events);
    });
  }
  ~SocketPeer() override {
    // Removed before the close, so the wait never polls a closed descriptor or one reused for
    // another file.
    idle_.removeWakeSource(source_);
    ::close(fd_);
  }
  SocketPeer(const SocketPeer&) = delete;
  SocketPeer& operator=(const SocketPeer&) = delete;

  // Returns the bytes taken, perhaps fewer than given, 0 when there is no room now, and -1 when
  // the connection failed. data must not be empty: a send of nothing returns 0, which becomes -1
  // here.
  long write(std::string_view data) override {
    for (;;) {
      const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return 0;
      return n <= 0 ? -1 : static_cast<long>(n);
    }
  }

  // Differs from recv: 0 here means nothing to read yet, and the end of the stream is -1 like an
  // error.
  long read(char* buffer, std::size_t size) override {
    const ssize_t n = recv(fd_, buffer, size, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    return n <= 0 ? -1 : static_cast<long>(n);
  }

  void watchOutput(bool output) override {
    idle_.setWakeEvents(source_, static_cast<short>(POLLIN | (output ? POLLOUT : 0)));
  }

  // The user comes from the kernel, as recorded when the peer connected, not from anything it
  // sends; a failed lookup counts as no.
  bool mayAttach() const override {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
    return cred.uid == geteuid() || cred.uid == 0;
  }

 private:
  int fd_;
  Idle& idle_;
  int source_ = 0;
};

class SocketListener : public MonitorListener {
 public:
  explicit SocketListener(Idle& idle) : idle_(idle) {}
  ~SocketListener() override { close(); }
  SocketListener(const SocketListener&) = delete;
  SocketListener& operator=(const SocketListener&) = delete;

  std::optional<std::string> open(const std::string& name, std::function<void()> onConnect) override;
  bool listening() const override { return listener_ >= 0; }
  bool retry() override;
  std::unique_ptr<MonitorPeer> accept(PeerHandler handler) override;
  void close() override;

 private:
  Idle& idle_;
  std::function<void()> onConnect_;
  int listener_ = -1;
  int listenerSource_ = 0;
  std::string name_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  // The name open() found held by a running door, and that door's socket
  // file as it was then; empty when there is nothing to retry.
  std::string heldName_;
  dev_t heldDevice_ = 0;
  ino_t heldInode_ = 0;
  int unchangedRetries_ = 0;
};

std::optional<std::string> SocketListener::open(const std::string& name, std::function<void()> onConnect) {
  if (listening()) return std::nullopt;
  // Stored before anything can fail, so that retry() can pass it again.
  onConnect_ = std::move(onConnect);
  sockaddr_un address;
  if (!fillAddress(name, address)) return "the socket name \"" + name + "\" does not fit";
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return "no socket: " + systemError(errno);
  int rc = bindOwnerOnly(fd, address);
  if (rc != 0 && errno == EADDRINUSE) {
    struct stat st{};
    if (lstat(name.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
      ::close(fd);
      return "\"" + name + "\" is in the way and is not a socket";
    }
    if (answered(address)) {
      ::close(fd);
      heldName_ = name;
      heldDevice_ = st.st_dev;
      heldInode_ = st.st_ino;
      return "another door for this node is running in this folder";
    }
    // Left by a door that ended without its exit steps.
    if (unlink(name.c_str()) != 0) {
      const int error = errno;
      ::close(fd);
      return "cannot replace the stale \"" + name + "\": " + systemError(error);
    }
    rc = bindOwnerOnly(fd, address);
  }
  if (rc != 0) {
    const int error = errno;
    ::close(fd);
    return "cannot create \"" + name + "\" in this folder: " + systemError(error);
  }
  struct stat st{};
  // Nobody can connect before listen(), so the mode is set by then. The lstat records which file
  // this is, and close() compares it before unlinking.
  if (chmod(name.c_str(), ownerOnly) != 0 || listen(fd, listenBacklog) != 0 || lstat(name.c_str(), &st) != 0) {
    const int error = errno;
    ::close(fd);
    unlink(name.c_str());
    return "cannot listen on \"" + name + "\": " + systemError(error);
  }
  listener_ = fd;
  listenerSource_ = idle_.addWakeSource(fd, POLLIN, [this](short) { onConnect_(); });
  name_ = name;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return std::nullopt;
}

// Comparing device and inode is the cheap test. An unchanged file goes on to open() only at every
// probeEvery-th call, while a missing or replaced one is tried at once.
bool SocketListener::retry() {
  if (listening()) return true;
  if (heldName_.empty()) return false;
  struct stat st{};
  const bool unchanged =
      lstat(heldName_.c_str(), &st) == 0 && st.st_dev == heldDevice_ && st.st_ino == heldInode_;
  if (unchanged && ++unchangedRetries_ % MonitorServer::probeEvery != 0) return false;
  // A copy is needed: open() takes the name by reference, and heldName_ is emptied before the
  // call.
  const std::string name = heldName_;
  heldName_.clear();  // open() puts it back while the name is still held
  return !open(name, onConnect_).has_value();
}

// Gives null when not listening and when no connection is waiting, so a caller can take
// connections until it gets null.
std::unique_ptr<MonitorPeer> SocketListener::accept(PeerHandler handler) {
  if (!listening()) return nullptr;
  const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<SocketPeer>(fd, idle_, std::move(handler));
}

void SocketListener::close() {
  if (listener_ < 0) return;
  idle_.removeWakeSource(listenerSource_);
  ::close(listener_);
  listener_ = -1;
  // Only the file this door made: a later door may have put its own there.
  struct stat st{};
  if (lstat(name_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) unlink(name_.c_str());
}

}  // namespace

std::string monitorSocketName(int node) { return "BHMON." + std::to_string(node); }

std::unique_ptr<MonitorListener> hostMonitorListener(Idle& idle) { return std::make_unique<SocketListener>(idle); }

// On failure gives null and an errno value in error, which is 0 on success. The socket is
// non-blocking, so a full queue at the door fails with EAGAIN instead of waiting.
std::unique_ptr<MonitorPeer> connectToMonitor(const std::string& name, Idle& idle, PeerHandler handler, int& error) {
  sockaddr_un address;
  if (!fillAddress(name, address)) {
    error = ENAMETOOLONG;
    return nullptr;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  int rc = 0;
  do {
    rc = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved before the close, which may change errno.
    error = errno;
    ::close(fd);
    return nullptr;
  }
  error = 0;
  return std::make_unique<SocketPeer>(fd, idle, std::move(handler));
}

std::vector<int> monitorNodesHere() {
  std::vector<int> nodes;
  DIR* dir = opendir(".");
  if (dir == nullptr) return nodes;
  const std::string prefix = "BHMON.";
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    int node = -1;
    const char* digits = name.data() + prefix.size();
    const auto [end, ec] = std::from_chars(digits, name.data() + name.size(), node);
    struct stat st{};
    // The rest of the name must be one number in range, written as monitorSocketName() writes it:
    // BHMON.7 counts, while BHMON.7x stops early, BHMON.300 is too high and BHMON.007 rebuilds as
    // BHMON.7 and differs. A plain file is skipped.
    if (ec == std::errc() && end == name.data() + name.size() && node >= 0 && node <= lastSocketNode &&
        monitorSocketName(node) == name &&
        lstat(entry->d_name, &st) == 0 && S_ISSOCK(st.st_mode))
      nodes.push_back(node);
  }
  closedir(dir);
  // readdir() promises no order, so the numbers are sorted for the caller.
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

std::unique_ptr<Idle> monitorWait() { return std::make_unique<PollIdle>(); }

}  // namespace bh
