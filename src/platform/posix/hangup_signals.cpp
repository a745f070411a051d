/*
 * Turns SIGHUP, SIGTERM and SIGINT into a lasting flag and a byte in a non-blocking pipe, so a
 * caller can test the one or wait on the other; nothing here clears the flag or drains the pipe.
 */
#include "platform/links/hangup_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace bh {

namespace {

// Process-wide by nature: a signal handler can reach nothing else.
volatile std::sig_atomic_t hangUp = 0;
int wakePipe[2] = {-1, -1};

extern "C" void onHangUp(int) {
  hangUp = 1;
  const int saved = errno;
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(wakePipe[1], &byte, 1);  // a full pipe wakes all the same
  }
  errno = saved;
}

}  // namespace

void installHangUpSignals() {
  // Made before the handlers go in, and kept on a second call. Without a pipe, signals still set
  // the flag.
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);

  struct sigaction remember {};
  remember.sa_handler = onHangUp;
  sigemptyset(&remember.sa_mask);
  sigaction(SIGHUP, &remember, nullptr);
  sigaction(SIGTERM, &remember, nullptr);
  sigaction(SIGINT, &remember, nullptr);
}

bool hangUpSignalled() { return hangUp != 0; }

int hangUpWakeDescriptor() { return wakePipe[0]; }

}  // namespace bh
