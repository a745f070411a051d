// The POSIX side of opening the caller's link: stdio, an inherited
// descriptor, a TCP connection or a serial device, as FdLinks.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/links/link_open.h"
#include "platform/links/web_files.h"
#include "platform/links/websocket_codec.h"
#include "platform/posix/serial_link.h"

namespace bh {

namespace {

// Where the installed page and xterm.js are: the build names them in
// BH_WEB_DIR and BH_XTERM_DIRS (folders separated by ':').

WebFolders installedWebFolders(const std::string& pageFolder) {
  WebFolders folders;
  folders.page = pageFolder.empty() ? std::string(BH_WEB_DIR) : pageFolder;
  std::string_view dirs = BH_XTERM_DIRS;
  while (!dirs.empty()) {
    const auto separator = dirs.find(':');
    // Empty pieces are skipped: "/a::/b" gives /a and /b, and after a trailing ':' the loop ends
    // on the empty rest.
    if (separator != 0) folders.xterm.emplace_back(dirs.substr(0, separator));
    if (separator == std::string_view::npos) break;
    dirs.remove_prefix(separator + 1);
  }
  return folders;
}

// How long the door tries to reach a bridge's TCP port.
constexpr int connectTimeoutMs = 10000;

// A readFd below zero means the open failed, and error then holds the reason.
struct Opened {
  LinkEnds ends;
  bool serial = false;
  std::string error;  // the system's reason
};

// F_GETFD only probes whether the number is an open descriptor. The last field of ends is false
// for descriptors the process was handed, true for those opened here.
Opened openDescriptor(int fd) {
  Opened o;
  if (fd < 0 || fcntl(fd, F_GETFD) < 0) {
    o.error = std::strerror(EBADF);
    return o;
  }
  o.ends = {fd, fd, false};
  return o;
}

// Needs a non-blocking fd: connect then returns at once with EINPROGRESS and poll does the
// waiting, so timeoutMs bounds it. On a blocking fd the kernel's own, longer timeout would rule.
bool connectWithin(int fd, const sockaddr* address, socklen_t size, int timeoutMs, int& error) {
  if (connect(fd, address, size) == 0) return true;
  if (errno != EINPROGRESS) {
    error = errno;
    return false;
  }
  pollfd p{fd, POLLOUT, 0};
  if (poll(&p, 1, timeoutMs) <= 0) {
    error = ETIMEDOUT;
    return false;
  }
  // Writable means only that the attempt is over; SO_ERROR tells how it ended, 0 being connected.
  socklen_t len = sizeof error;
  getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
  return error == 0;
}

Opened openTcp(const std::string& host, const std::string& port) {
  Opened o;

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    o.error = gai_strerror(rc);
    return o;
  }
  int error = 0;
  // Addresses are tried in the resolver's order until one connects. Each gets the full timeout, so
  // three silent ones take 30 seconds; the last failure is the one reported.
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      error = errno;
      continue;
    }
    if (connectWithin(fd, a->ai_addr, a->ai_addrlen, connectTimeoutMs, error)) {
      const int on = 1;
      // Keystrokes and short replies go out at once instead of waiting to be gathered into larger
      // packets.
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      o.ends = {fd, fd, true};
      break;
    }
    close(fd);
  }
  freeaddrinfo(found);
  if (o.ends.readFd < 0) o.error = std::strerror(error != 0 ? error : ECONNREFUSED);
  return o;
}

Opened openSerial(const std::string& device) {
  Opened o;
  const SerialOpenResult r = openSerialDevice(device);
  if (r.fd < 0) {
    o.error = r.error;
    return o;
  }
  o.ends = {r.fd, r.fd, true};
  o.serial = true;
  return o;
}

Opened openEnds(const LinkAddress& link) {
  using Kind = LinkAddress::Kind;
  switch (link.kind()) {
    case Kind::stdio:
      return Opened{{STDIN_FILENO, STDOUT_FILENO, false}, false, {}};
    case Kind::descriptor:
      return openDescriptor(link.descriptor());
    case Kind::tcp:
      return openTcp(link.host(), link.port());
    case Kind::serial:
      return openSerial(link.device());
    case Kind::none:
      break;
  }
  Opened o;
  o.error = "not a link this door knows";
  return o;
}

}  // namespace

// Null with error set on failure, when the codecs are destroyed with the parameter; on success
// error is left untouched.
std::unique_ptr<Connection> openLinkAt(const LinkAddress& address, std::vector<std::unique_ptr<LinkCodec>> codecs,
                                       std::string& error) {
  Opened o = openEnds(address);
  if (o.ends.readFd < 0) {
    error = o.error;
    return nullptr;
  }
  // One descriptor is enough here, since openSerial uses the same one for both ends.
  if (o.serial) return std::make_unique<SerialLink>(o.ends.readFd, std::move(codecs));
  return std::make_unique<FdLink>(o.ends, std::move(codecs));
}

// webFolder replaces only the page's folder; the xterm folders come from the build either way.
std::unique_ptr<LinkCodec> webSocketStage(const LinkOptions& options) {
  return std::make_unique<WebSocketCodec>(folderWebFiles(installedWebFolders(options.webFolder)));
}

}  // namespace bh
