// A caller's connection over file descriptors: a socket, a terminal or a
// pipe pair (fd_transport.h), with the buffering and codec stages every
// link has (buffered_link.h). news() tells, without a system call, whether
// a read may find anything (see Connection::news). The carrier drops for
// good at end of file, a reset, a broken pipe or a hang-up, and when the
// caller accepts nothing for the stall limit while output waits.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/links/buffered_link.h"
#include "platform/posix/fd_transport.h"

namespace bh {

class FdLink : public BufferedLink {
 public:
  // codecs: nearest the door first (character set, then telnet).
  FdLink(LinkEnds ends, std::vector<std::unique_ptr<LinkCodec>> codecs,
         int stallLimitMs = linkStallLimitMs);

  int inputDescriptor() const override { return ends().readFd; }
  bool news() override;
  void inputReady() override { fds().inputSeen(); }
  void inputQuiet() override;
  // poll() reports the far end closing on the descriptor read from.
  bool hangUpWakes() const override { return ends().readFd >= 0; }

  // Successful write calls and bytes handed to the kernel so far; another
  // thread may read them (the benchmarks do).
  std::uint64_t writeCalls() const { return fds().writeCalls(); }
  std::uint64_t bytesWritten() const { return fds().bytesWritten(); }

 protected:
  // A modem line's own carrier (DCD); true where there is none.
  virtual bool lineCarrier() { return true; }
  int writeDescriptor() const { return ends().writeFd; }

 private:
  void testCarrier() override;
  const LinkEnds& ends() const { return fds().ends(); }
  FdTransport& fds() { return static_cast<FdTransport&>(transport()); }
  const FdTransport& fds() const { return static_cast<const FdTransport&>(transport()); }

  long long lastHangUpCheckMs_ = -1;  // on the coarse monotonic clock
};

}  // namespace bh
