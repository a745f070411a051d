// A sysop's monitor inside a benchmark: attaches to a node's socket in the
// current folder, reads what the door sends (counting the bytes) and sends
// keys as the local keyboard's.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/monitor_protocol.h"
#include "platform/monitor_server.h"

namespace bh::bench {

class BenchMonitor {
 public:
  explicit BenchMonitor(int node) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string name = monitorSocketName(node);
    std::memcpy(a.sun_path, name.data(), name.size());
    ok_ = connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    if (ok_) sendFrame(monitor::FrameType::attach, monitor::magic);
  }
  ~BenchMonitor() { close(fd_); }
  bool ok() const { return ok_; }
  int fd() const { return fd_; }
  // Takes what arrives within timeoutMs; false once the door has closed it.
  bool readSome(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) < 0) return false;
    if (!(p.revents & (POLLIN | POLLHUP))) return true;
    char buffer[16384];
    const long n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    bytes += static_cast<std::size_t>(n);
    reader_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), frames);
    return true;
  }
  void keys(const std::string& k) { sendFrame(monitor::FrameType::keys, k); }
  std::size_t bytes = 0;
  std::vector<monitor::Frame> frames;

 private:
  void sendFrame(monitor::FrameType type, std::string_view payload) {
    std::string out;
    monitor::appendFrame(out, type, payload);
    ok_ = ok_ && send(fd_, out.data(), out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(out.size());
  }
  int fd_ = -1;
  bool ok_ = false;
  monitor::FrameReader reader_{"HRFCXE"};
};

}  // namespace bh::bench
