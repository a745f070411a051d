/*
 * Serves the door's screen to local monitors over a UNIX stream socket and takes keys from one of
 * them. open() claims the socket file, and accept() wraps each connection in a Link that starts as
 * opening, then becomes attached or closing, and is marked dead by drop(). Screens go from
 * present() through queue() into a link's buffer and out through send(). Keys come back through
 * serveLink(), take() and takeKeys() into keys_, which takeKey() empties; keyboard_ points to the
 * link whose keys count. Dead links stay in links_ until reap(), so references held along a call
 * chain remain valid.
 */
#include "platform/monitor_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bh {

namespace {

using monitor::FrameType;

constexpr int listenBacklog = 8;
// Connections taken in one wait; more wait for the next one.
constexpr int acceptsPerServe = 16;
constexpr mode_t ownerOnly = 0600;
constexpr const char* fromMonitor = "AIK";

std::string systemError(int error) { return std::strerror(error); }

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
  // EAGAIN from a UNIX socket means the listener's queue is full, so someone is there;
  // ECONNREFUSED means the file has no listener and may be replaced.
  const bool live = rc == 0 || errno == EAGAIN || errno == EINPROGRESS;
  ::close(probe);
  return live;
}

bool peerMayAttach(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
  return cred.uid == geteuid() || cred.uid == 0;
}

}  // namespace

// One connection with its buffers and progress. The descriptor is closed by drop(), not by a
// destructor, so a link must be dropped before it is erased.
struct MonitorServer::Link {
  enum class State { opening, attached, closing };
  explicit Link(int socket) : fd(socket), since(Clock::now()) {}
  int fd;
  State state = State::opening;
  monitor::FrameReader in{fromMonitor};
  std::string out;
  std::size_t sent = 0;  // bytes of out already written
  monitor::SentScreen screen;
  bool behind = false;   // changes were left out: a full screen is owed
  bool dead = false;
  int source = 0;            // its wake source in the idle wait
  bool watchingOutput = false;
  Clock::time_point since;  // opened, or the oldest unsent byte waits since
  std::size_t unsent() const { return out.size() - sent; }
};

MonitorServer::MonitorServer(const TextConsole& console, Idle& idle, MonitorLimits limits)
    : console_(console), idle_(idle), limits_(limits) {}

MonitorServer::~MonitorServer() { close(); }

// Returns nothing on success, or when already listening whatever the name, and otherwise the
// reason as text. A stale socket file is removed and bind tried once more; one that is answered is
// noted in the held fields for retry().
std::optional<std::string> MonitorServer::open(const std::string& name) {
  if (listening()) return std::nullopt;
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
  if (chmod(name.c_str(), ownerOnly) != 0 || listen(fd, listenBacklog) != 0 || lstat(name.c_str(), &st) != 0) {
    const int error = errno;
    ::close(fd);
    unlink(name.c_str());
    return "cannot listen on \"" + name + "\": " + systemError(error);
  }
  listener_ = fd;
  listenerSource_ = idle_.addWakeSource(fd, POLLIN, [this](short) { accept(); });
  name_ = name;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return std::nullopt;
}

// While the held file keeps its device and inode, only every probeEvery-th call goes on to open():
// were it 10, calls 1 to 9 return false and call 10 probes. A file gone or replaced is tried at
// once.
bool MonitorServer::retry() {
  if (listening()) return true;
  if (heldName_.empty()) return false;
  struct stat st{};
  const bool unchanged =
      lstat(heldName_.c_str(), &st) == 0 && st.st_dev == heldDevice_ && st.st_ino == heldInode_;
  if (unchanged && ++unchangedRetries_ % probeEvery != 0) return false;
  const std::string name = heldName_;
  heldName_.clear();  // open() puts it back while the name is still held
  return !open(name).has_value();
}

void MonitorServer::close() {
  // Cleared first, so that dropping the holder below does not hand the keyboard to a link about to
  // be closed too.
  keyboard_ = nullptr;
  for (auto& link : links_) {
    if (link->state == Link::State::attached) {
      queue(*link, FrameType::ended, "");
      send(*link);
    }
    drop(*link);
  }
  links_.clear();
  if (listener_ < 0) return;
  idle_.removeWakeSource(listenerSource_);
  ::close(listener_);
  listener_ = -1;
  // Only the file this door made: a later door may have put its own there.
  struct stat st{};
  if (lstat(name_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) unlink(name_.c_str());
}

void MonitorServer::present() {
  if (links_.empty()) return;
  const auto now = Clock::now();
  for (auto& link : links_) {
    // One time serves both limits. Nothing is queued while a link is opening, so since still holds
    // the connection time; later it moves with each write and each queueing into an empty buffer,
    // so stuck means no byte has gone for stuckWait.
    const bool late = link->state == Link::State::opening && now - link->since > limits_.openingWait;
    const bool stuck = link->unsent() > 0 && now - link->since > limits_.stuckWait;
    if (late || stuck) drop(*link);
    // A link that is behind gets nothing here; send() builds its full screen once the old bytes
    // are out.
    if (link->dead || link->state != Link::State::attached || link->behind) continue;
    if (!link->screen.valid()) {
      queue(*link, FrameType::screen, link->screen.full(console_));
    } else if (auto changes = link->screen.changes(console_)) {
      queue(*link, FrameType::changes, *changes);
    }
    send(*link);
  }
  reap();
}

void MonitorServer::reap() {
  std::erase_if(links_, [](const std::unique_ptr<Link>& l) { return l->dead; });
}

void MonitorServer::watch(Link& link, bool output) {
  if (link.dead || (link.source != 0 && link.watchingOutput == output)) return;
  link.watchingOutput = output;
  const auto events = static_cast<short>(POLLIN | (output ? POLLOUT : 0));
  if (link.source != 0) return idle_.setWakeEvents(link.source, events);
  // The pointer outlasts growth of links_, since the vector holds unique_ptrs, and drop() removes
  // the wake source before reap() frees the link.
  Link* l = &link;
  link.source = idle_.addWakeSource(link.fd, events, [this, l](short revents) {
    serveLink(*l, revents);
    reap();
  });
}

void MonitorServer::accept() {
  reap();
  for (int i = 0; i < acceptsPerServe; ++i) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    links_.push_back(std::make_unique<Link>(fd));
    Link& link = *links_.back();
    watch(link, false);
    // The new link is already in links_, so with maxMonitors at 4 and four attached, the fifth is
    // refused. It stays there until its message has gone.
    if (!peerMayAttach(fd)) {
      refuse(link, "Only the door's own user and root may attach to this node.");
    } else if (links_.size() > limits_.maxMonitors) {
      refuse(link, "Too many monitors are attached to this node.");
    }
  }
  reap();
}

void MonitorServer::serveLink(Link& link, short revents) {
  if ((revents & (POLLERR | POLLNVAL)) != 0) {
    drop(link);
    return;
  }
  if ((revents & POLLOUT) != 0) send(link);
  // A hang-up is read like input, so bytes sent before the peer left are still handled; the end
  // then shows as recv returning 0.
  if (link.dead || (revents & (POLLIN | POLLHUP)) == 0) return;
  std::string bytes(limits_.readPerServe, '\0');
  const ssize_t n = recv(link.fd, bytes.data(), bytes.size(), MSG_DONTWAIT);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
    drop(link);
    return;
  }
  if (n < 0 || link.state == Link::State::closing) return;
  bytes.resize(static_cast<std::size_t>(n));
  std::vector<monitor::Frame> frames;
  const bool fine = link.in.feed(bytes, frames);
  for (const auto& frame : frames) take(link, frame);
  if (!fine) drop(link);
}

// The first frame must carry the magic and not be keys. An ask gets only the hello and closes once
// that is sent; otherwise the link attaches and gets hello, role and full screen, in that order.
void MonitorServer::take(Link& link, const monitor::Frame& frame) {
  if (link.dead || link.state == Link::State::closing) return;
  if (link.state == Link::State::opening) {
    if (frame.type == FrameType::keys || frame.payload != monitor::magic) {
      drop(link);
      return;
    }
    queue(link, FrameType::hello, monitor::encodeHello(hello_ ? hello_() : monitor::NodeHello{}));
    if (frame.type == FrameType::ask) {
      link.state = Link::State::closing;
    } else {
      link.state = Link::State::attached;
      const bool keys = keyboard_ == nullptr;
      if (keys) keyboard_ = &link;
      // The length is given because "\x00" read as a C string would be empty.
      queue(link, FrameType::role, std::string_view(keys ? "\x01" : "\x00", 1));
      queue(link, FrameType::screen, link.screen.full(console_));
    }
    send(link);
    return;
  }
  // A second opening frame is a fault; keys count from the keyboard's holder only.
  if (frame.type != FrameType::keys) {
    drop(link);
  } else if (&link == keyboard_) {
    takeKeys(frame.payload);
  }
}

// A zero byte begins a two-byte key. Bytes 00 48 41 store the pair 00 48, move i on to 41 and
// store that alone. A key that would pass pendingKeys is discarded whole, so a pair is never
// stored by half.
void MonitorServer::takeKeys(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool extended = bytes[i] == '\0';
    if (extended && i + 1 >= bytes.size()) return;  // a scan code never sent
    const std::size_t size = extended ? 2 : 1;
    if (keys_.size() + size <= limits_.pendingKeys) {
      keys_.push_back(static_cast<std::uint8_t>(bytes[i]));
      if (extended) keys_.push_back(static_cast<std::uint8_t>(bytes[i + 1]));
    }
    i += size - 1;
  }
}

std::uint8_t MonitorServer::takeKey() {
  if (keys_.empty()) return 0;
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void MonitorServer::queue(Link& link, FrameType type, std::string_view payload) {
  if (link.dead) return;
  // Only the screens count against the bound: the few other frames (hello,
  // role, refusal, end) always go, so a monitor behind is never left
  // thinking it watches when it has the keyboard.
  const bool screen = type == FrameType::screen || type == FrameType::changes;
  if (screen && link.unsent() + monitor::headerSize + payload.size() > limits_.queuedBytes) {
    // Behind: what it lacks is sent whole once it has caught up.
    link.behind = true;
    link.screen.forget();
    return;
  }
  // Only an empty buffer is reset and restamped; adding to one that already waits must not put off
  // the stuck limit.
  if (link.unsent() == 0) {
    link.out.clear();
    link.sent = 0;
    link.since = Clock::now();
  }
  monitor::appendFrame(link.out, type, payload);
}

void MonitorServer::refuse(Link& link, std::string_view why) {
  queue(link, FrameType::refused, why);
  link.state = Link::State::closing;
  send(link);
}

void MonitorServer::send(Link& link) {
  while (!link.dead && link.unsent() > 0) {
    const ssize_t n = ::send(link.fd, link.out.data() + link.sent, link.unsent(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    if (n <= 0) {
      drop(link);
      return;
    }
    link.sent += static_cast<std::size_t>(n);
    link.since = Clock::now();
    // Caught up: the screen queued here makes unsent() positive again, so this same loop sends it.
    if (link.unsent() == 0 && link.behind) {
      link.behind = false;
      queue(link, FrameType::screen, link.screen.full(console_));
    }
  }
  if (link.dead) return;
  if (link.unsent() == 0 && link.state == Link::State::closing) {
    drop(link);
    return;
  }
  // Told when there is room again only while something waits to go.
  watch(link, link.unsent() > 0);
}

// Marks the link dead first, so handOnKeyboard() passes it by and a second call does nothing.
// Erasing is left to reap(), as callers may be looping over links_.
void MonitorServer::drop(Link& link) {
  if (link.dead) return;
  link.dead = true;
  if (link.source != 0) idle_.removeWakeSource(link.source);
  link.source = 0;
  ::close(link.fd);
  link.fd = -1;
  if (&link == keyboard_) handOnKeyboard();
}

// Keys the old holder typed are discarded. If sending to the new holder fails, its drop() comes
// back here and the next attached link is tried, until one takes the keyboard or none is left.
void MonitorServer::handOnKeyboard() {
  keyboard_ = nullptr;
  keys_.clear();
  for (auto& link : links_) {
    if (link->dead || link->state != Link::State::attached) continue;
    keyboard_ = link.get();
    queue(*link, FrameType::role, "\x01");
    send(*link);
    return;
  }
}

}  // namespace bh
