/*
 * Joins the kept handles on each wait with the console and link handles its two callbacks give at
 * that moment, then sleeps until one is set or the time is up. With no handle at all it just
 * sleeps out the time.
 */
#include "platform/windows/wait_idle.h"

#include <windows.h>

#include <algorithm>

#include "platform/connection.h"

namespace bh::win {

void WaitIdle::watch(void* handle) {
  if (handle != nullptr && std::find(handles_.begin(), handles_.end(), handle) == handles_.end())
    handles_.push_back(handle);
}

void WaitIdle::unwatch(void* handle) { std::erase(handles_, handle); }

void WaitIdle::watchOnce(void* handle) {
  if (handle != nullptr) once_.push_back(handle);
}

void WaitIdle::waitForInput(int maxMs) {
  if (maxMs <= 0) return;
  std::vector<HANDLE> set(handles_.begin(), handles_.end());
  set.insert(set.end(), once_.begin(), once_.end());
  if (void* keys = console_ ? console_() : nullptr) set.push_back(keys);
  void* link = connectionEvent_ ? connectionEvent_() : nullptr;
  if (link != nullptr) set.push_back(link);
  if (set.empty()) {
    Sleep(static_cast<DWORD>(maxMs));
    return;
  }
  const DWORD at = WaitForMultipleObjects(static_cast<DWORD>(set.size()), set.data(), FALSE, static_cast<DWORD>(maxMs));
  // A timeout or a failed wait gives a value outside the set's indexes: no handle counts as the
  // waker, and once_ stays whole.
  if (at < WAIT_OBJECT_0 || at >= WAIT_OBJECT_0 + set.size()) return;
  HANDLE woke = set[at - WAIT_OBJECT_0];
  if (woke == link && connection_ != nullptr) connection_->inputReady();
  std::erase(once_, woke);
}

}  // namespace bh::win
