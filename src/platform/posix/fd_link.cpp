#include "platform/posix/fd_link.h"

#include <time.h>

namespace bh {

namespace {

// How often the carrier test looks at the descriptors for a hang-up.
constexpr long long hangUpCheckIntervalMs = 10;

// Milliseconds on the kernel's coarse clock: a few nanoseconds to read,
// fine enough for the intervals here.
long long coarseMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

FdLink::FdLink(LinkEnds ends, std::vector<std::unique_ptr<LinkCodec>> codecs, int stallLimitMs)
    : BufferedLink(std::make_unique<FdTransport>(ends), std::move(codecs), stallLimitMs) {}

void FdLink::testCarrier() {
  if (!lineCarrier()) {
    lose();
    return;
  }
  const long long now = coarseMs();
  if (lastHangUpCheckMs_ >= 0 && now - lastHangUpCheckMs_ < hangUpCheckIntervalMs) return;
  lastHangUpCheckMs_ = now;
  // A hang-up with keys still unread is left to the reads, so the keys a
  // caller typed before leaving are not lost.
  const FdTransport::HangUp seen = fds().lookForHangUp();
  if (seen.outputGone) lose();
  if (!seen.inputEnded) return;
  if (!seen.inputWaiting)
    lose();
  else if (!unread())
    readSome();  // keys first; the end of file after them drops the carrier
}

// The wait's poll() would have reported a hang-up on the descriptor as
// well, so where that one descriptor is both ends the next carrier test
// needs no poll() of its own either.
void FdLink::inputQuiet() {
  if (lost()) return;
  fds().inputQuiet();
  if (fds().oneEnd()) lastHangUpCheckMs_ = coarseMs();
}

bool FdLink::news() { return unread() || lost() || fds().mayFindInput(); }

}  // namespace bh
