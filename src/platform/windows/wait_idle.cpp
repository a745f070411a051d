/*
 * Sleeps until one of several gathered handles is signalled or a time limit runs out. The watch
 * and wake-source calls only edit lists; waitForInput builds its handle set from them afresh on
 * every call, so a change takes effect at the next wait. After a wake it tells the connection if
 * its event was the one reported, drops the handle from the one-shot list, and lets serveSources
 * run the handlers.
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

int WaitIdle::addWakeSource(int handle, short, WakeHandler handler) {
  const int id = nextSource_++;
  sources_.push_back({id, LongToHandle(handle), std::move(handler)});
  return id;
}

void WaitIdle::removeWakeSource(int id) {
  std::erase_if(sources_, [id](const Source& s) { return s.id == id; });
}

void WaitIdle::serveSources() {
  // The ids are copied first because a handler may add or remove sources, which would invalidate
  // an iterator over sources_. A source added by a handler is first served after a later wake.
  std::vector<int> ids;
  for (const Source& s : sources_) ids.push_back(s.id);
  for (int id : ids) {
    auto at = std::find_if(sources_.begin(), sources_.end(), [id](const Source& s) { return s.id == id; });
    if (at == sources_.end() || WaitForSingleObject(at->handle, 0) != WAIT_OBJECT_0) continue;
    const WakeHandler handler = at->handler;  // the source may be removed while it runs
    handler(0);
  }
}

void WaitIdle::waitForInput(int maxMs) {
  if (maxMs <= 0) return;
  std::vector<HANDLE> set(handles_.begin(), handles_.end());
  set.insert(set.end(), once_.begin(), once_.end());
  if (void* keys = console_ ? console_() : nullptr) set.push_back(keys);
  void* link = connectionEvent_ ? connectionEvent_() : nullptr;
  if (link != nullptr) set.push_back(link);
  // Last: a wait reports the first handle set, and monitors that keep
  // sending must not hide the caller's bytes. Every source set is served
  // after any wake, whichever handle woke it.
  for (const Source& s : sources_)
    if (set.size() < MAXIMUM_WAIT_OBJECTS) set.push_back(s.handle);
  if (set.empty()) {
    Sleep(static_cast<DWORD>(maxMs));
    return;
  }
  const DWORD at = WaitForMultipleObjects(static_cast<DWORD>(set.size()), set.data(), FALSE, static_cast<DWORD>(maxMs));
  // A timeout or a failed wait returns a value beyond the set, so no handler runs and the one-shot
  // handles stay listed.
  if (at < WAIT_OBJECT_0 || at >= WAIT_OBJECT_0 + set.size()) return;
  HANDLE woke = set[at - WAIT_OBJECT_0];
  if (woke == link && connection_ != nullptr) connection_->inputReady();
  std::erase(once_, woke);
  serveSources();
}

}  // namespace bh::win
