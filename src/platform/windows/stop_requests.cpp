#include "platform/windows/stop_requests.h"

#include <windows.h>

#include <atomic>

#include "platform/links/hangup_signals.h"

namespace bh {

namespace {

// Process-wide by nature: the control handler runs on a thread of Windows'
// own and can reach nothing else.
std::atomic<bool> stopAsked{false};
HANDLE stopSet = nullptr;

// Longer than Windows waits for a handler at a close or a logoff, so the
// process ends by the door's own way out or by Windows, never by us.
constexpr DWORD holdForExitMs = 30000;

BOOL WINAPI onControl(DWORD event) {
  stopAsked = true;
  if (stopSet != nullptr) SetEvent(stopSet);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    Sleep(holdForExitMs);  // returning would end the process before the record is saved
  return TRUE;
}

}  // namespace

void installHangUpSignals() {
  if (stopSet != nullptr) return;
  stopSet = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(onControl, TRUE);
}

bool hangUpSignalled() { return stopAsked; }

// Windows has no descriptor for it: the waits take stopEvent() instead.
int hangUpWakeDescriptor() { return -1; }

void* win::stopEvent() { return stopSet; }

}  // namespace bh
