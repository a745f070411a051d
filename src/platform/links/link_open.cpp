#include "platform/links/link_open.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/links/rlogin_codec.h"
#include "platform/links/serial_link.h"
#include "platform/links/telnet_codec.h"

namespace bh {

namespace {

// How long the door tries to reach a bridge's TCP port.
constexpr int connectTimeoutMs = 10000;

struct Opened {
  LinkEnds ends;
  bool serial = false;
  std::string error;  // the system's reason
};

bool isTcpSocket(int fd) {
  int domain = 0;
  int type = 0;
  socklen_t size = sizeof domain;
  if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0) return false;
  size = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0) return false;
  return (domain == AF_INET || domain == AF_INET6) && type == SOCK_STREAM;
}

int descriptorNumber(std::string_view text) {
  int value = -1;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

Opened openDescriptor(int fd) {
  Opened o;
  if (fd < 0 || fcntl(fd, F_GETFD) < 0) {
    o.error = std::strerror(EBADF);
    return o;
  }
  o.ends = {fd, fd, false};
  return o;
}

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
  socklen_t len = sizeof error;
  getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
  return error == 0;
}

Opened openTcp(std::string_view hostAndPort) {
  Opened o;
  const auto colon = hostAndPort.rfind(':');
  std::string host(hostAndPort.substr(0, colon));
  const std::string port(hostAndPort.substr(colon + 1));
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    o.error = gai_strerror(rc);
    return o;
  }
  int error = 0;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      error = errno;
      continue;
    }
    if (connectWithin(fd, a->ai_addr, a->ai_addrlen, connectTimeoutMs, error)) {
      const int on = 1;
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

Opened openEnds(const std::string& link) {
  const std::string_view l = link;
  if (l == "stdio") return Opened{{STDIN_FILENO, STDOUT_FILENO, false}, false, {}};
  if (l.starts_with("fd:")) return openDescriptor(descriptorNumber(l.substr(3)));
  if (l.starts_with("tcp:")) return openTcp(l.substr(4));
  if (l.starts_with("serial:")) return openSerial(std::string(l.substr(7)));
  Opened o;
  o.error = "not a link this door knows";
  return o;
}

}  // namespace

bool telnetByDefault(const std::string& link) {
  const std::string_view l = link;
  if (l == "stdio") return isTcpSocket(STDIN_FILENO);
  if (!l.starts_with("fd:")) return false;
  const int fd = descriptorNumber(l.substr(3));
  return fd >= 0 && isTcpSocket(fd);
}

OpenedLink openLink(const LinkOptions& options) {
  OpenedLink result;
  Opened o = openEnds(options.link);
  if (o.ends.readFd < 0) {
    result.failure = "Cannot open " + options.link + ": " + o.error;
    return result;
  }
  const bool telnet = options.telnetChosen ? options.telnet : telnetByDefault(options.link);
  std::vector<std::unique_ptr<LinkCodec>> codecs;
  if (telnet) codecs.push_back(std::make_unique<TelnetCodec>(options.servedCaller));
  if (options.rlogin) codecs.push_back(std::make_unique<RloginCodec>());
  if (o.serial)
    result.connection = std::make_unique<SerialLink>(o.ends.readFd, std::move(codecs));
  else
    result.connection = std::make_unique<FdLink>(o.ends, std::move(codecs));
  result.connection->useUtf8(options.utf8);
  return result;
}

}  // namespace bh
