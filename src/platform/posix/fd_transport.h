// The link's transport over file descriptors: a socket, a terminal or a pipe
// pair, read and written without blocking. A terminal (a BBS's
// pseudo-terminal on standard I/O) is made raw for the run, so keys arrive
// one by one, unechoed and unchanged; every descriptor's settings are
// restored when the transport goes, and owned descriptors closed. It keeps
// what the descriptors told last, so the link can answer whether a read may
// find anything without a system call.
#pragma once

#include <termios.h>

#include <atomic>
#include <cstdint>

#include "platform/links/link_transport.h"

namespace bh {

struct LinkEnds {
  int readFd = -1;
  int writeFd = -1;
  bool owned = false;  // closed with the link
};

class FdTransport : public LinkTransport {
 public:
  explicit FdTransport(LinkEnds ends);
  ~FdTransport() override;
  FdTransport(const FdTransport&) = delete;
  FdTransport& operator=(const FdTransport&) = delete;

  LinkRead read(std::string& out) override;
  bool write(std::string_view data, int stallMs) override;
  // A socket's out-of-band data; a pipe or terminal has none.
  void writeUrgent(std::string_view data) override;

  // What one look at the descriptors, without waiting, found.
  struct HangUp {
    bool outputGone = false;   // the descriptor written to is closed or broken
    bool inputEnded = false;   // the far end of the one read from hung up or failed
    bool inputWaiting = false;  // it has bytes to read all the same
  };
  HangUp lookForHangUp();

  const LinkEnds& ends() const { return ends_; }
  // Input and output are one descriptor, or one socket.
  bool oneEnd() const { return oneEnd_; }
  // Reading may find something: the last read filled its buffer, the idle
  // wait or a look saw input since a read last found the line empty, or
  // time has passed since then (waits that do not go through the idle wait,
  // a pause of a few milliseconds, still see input once a millisecond has
  // passed).
  bool mayFindInput() const;
  void inputSeen() { mayRead_ = true; }
  // The line is empty as of now.
  void inputQuiet();

  std::uint64_t writeCalls() const { return writeCalls_.load(std::memory_order_relaxed); }
  std::uint64_t bytesWritten() const { return bytesWritten_.load(std::memory_order_relaxed); }

 private:
  struct Descriptor {
    int fd = -1;
    bool socket = false;
    int savedFlags = -1;  // status flags before the link made it non-blocking
    bool savedTerminal = false;
    termios terminal{};   // a terminal's settings before the link made it raw
  };

  static Descriptor prepare(int fd);
  static void restore(const Descriptor& d);
  long readFrom(void* buffer, std::size_t size);
  long writeTo(const char* data, std::size_t size);

  LinkEnds ends_;
  Descriptor in_;
  Descriptor out_;
  bool oneEnd_ = false;
  bool mayRead_ = true;
  long long emptyReadUs_ = 0;  // when a read last found the line empty, on the monotonic clock
  std::atomic<std::uint64_t> writeCalls_{0};
  std::atomic<std::uint64_t> bytesWritten_{0};
};

}  // namespace bh
