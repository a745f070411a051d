#include "platform/links/hangup_signals.h"

#include <csignal>

namespace bh {

namespace {

// Process-wide by nature: a signal handler can reach nothing else.
volatile std::sig_atomic_t hangUp = 0;

extern "C" void onHangUp(int) { hangUp = 1; }

}  // namespace

void installHangUpSignals() {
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

}  // namespace bh
