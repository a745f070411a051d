// A caller's connection over file descriptors: a socket, a terminal or a
// pipe pair. Output is gathered and written when the door flushes (before it
// waits for input), when the buffer fills, and when the link closes. Input is
// read without blocking, one buffer at a time, so a flood stays in the kernel
// until the door asks for it. news() tells, without a system call, whether
// a read may find anything (see Connection::news). The carrier drops for good at end of file, a
// reset, a broken pipe or a hang-up, and when the caller accepts nothing for
// the stall limit while output waits. A terminal (a BBS's pseudo-terminal on
// standard I/O) is made raw for the run, so keys arrive one by one, unechoed
// and unchanged, and its settings are restored at close.
#pragma once

#include <termios.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/connection.h"
#include "platform/links/link_codec.h"

namespace bh {

// Output gathered before a write is forced; a screen of the door fits.
inline constexpr std::size_t linkOutputCapacity = 16384;
// A caller whose side takes no byte for this long is gone.
inline constexpr int linkStallLimitMs = 60000;

struct LinkEnds {
  int readFd = -1;
  int writeFd = -1;
  bool owned = false;  // closed with the link
};

class FdLink : public Connection {
 public:
  // codecs: nearest the door first (character set, then telnet).
  FdLink(LinkEnds ends, std::vector<std::unique_ptr<LinkCodec>> codecs,
         int stallLimitMs = linkStallLimitMs);
  ~FdLink() override;
  FdLink(const FdLink&) = delete;
  FdLink& operator=(const FdLink&) = delete;

  bool connected() override;
  bool byteWaiting() override;
  int readByte() override;
  void writeByte(std::uint8_t byte) override;
  void flush() override;
  int inputDescriptor() const override { return ends_.readFd; }
  bool news() override;
  void inputReady() override { mayRead_ = true; }
  void inputQuiet() override;
  // poll() reports the far end closing on the descriptor read from.
  bool hangUpWakes() const override { return ends_.readFd >= 0; }
  LinkCaller linkCaller() override;
  // What was written before goes out first, in the character set it was written for.
  void useUtf8(bool on) override;

  // Successful write calls and bytes handed to the kernel so far; another
  // thread may read them (the benchmarks do).
  std::uint64_t writeCalls() const { return writeCalls_.load(std::memory_order_relaxed); }
  std::uint64_t bytesWritten() const { return bytesWritten_.load(std::memory_order_relaxed); }

 protected:
  // A modem line's own carrier (DCD); true where there is none.
  virtual bool lineCarrier() { return true; }
  int writeDescriptor() const { return ends_.writeFd; }

 private:
  struct Descriptor {
    int fd = -1;
    bool socket = false;
    int savedFlags = -1;  // status flags before the link made it non-blocking
    bool savedTerminal = false;
    termios terminal{};   // a terminal's settings before the link made it raw
  };

  void readSome();
  void sendWire();
  void checkHangUp();
  static Descriptor prepare(int fd);
  static void restore(const Descriptor& d);
  long readFrom(void* buffer, std::size_t size);
  long writeTo(const char* data, std::size_t size);

  LinkEnds ends_;
  Descriptor in_;
  Descriptor out_;
  std::vector<std::unique_ptr<LinkCodec>> codecs_;
  LinkCodec* utf8_ = nullptr;  // the UTF-8 stage among codecs_, while it is on
  int stallLimitMs_;
  bool lost_ = false;
  std::string pending_;   // door bytes not yet encoded
  std::string wire_;      // encoded bytes not yet written
  std::string received_;  // decoded bytes for the door
  std::size_t receivedPos_ = 0;
  long long lastHangUpCheckMs_ = -1;
  // Reading may find something: the last read brought bytes, or the idle
  // wait saw input since the descriptor was last found empty.
  bool mayRead_ = true;
  long long emptyReadUs_ = 0;
  bool spoke_ = false;  // a read has brought something
  bool oneEnd_ = false;  // input and output are one descriptor, or one socket  // when it was last found empty, on the monotonic clock
  std::atomic<std::uint64_t> writeCalls_{0};
  std::atomic<std::uint64_t> bytesWritten_{0};
};

}  // namespace bh
