// The idle wait on Windows: one WaitForMultipleObjects on the handles input
// can arrive on (the console's input, the caller's link, the stop event) for
// at most the given time, so a waiting door sleeps and a key, the caller's
// bytes or a stop wake it at once.
#pragma once

#include <functional>
#include <vector>

#include "platform/idle.h"

namespace bh {

class Connection;

namespace win {

class WaitIdle : public Idle {
 public:
  // Wakes the wait whenever it is set; null handles are ignored.
  void watch(void* handle);
  void unwatch(void* handle);
  // Wakes the wait once: a stop request stays set, and one wake is all the
  // door needs to see it.
  void watchOnce(void* handle);
  // The local console's input, asked on every wait: the console is opened
  // on first use.
  void watchConsole(std::function<void*()> input) { console_ = std::move(input); }
  // The caller's connection and its event, asked on every wait, since the
  // link is opened after the wait was set up.
  void watchConnection(Connection* connection, std::function<void*()> event) {
    connection_ = connection;
    connectionEvent_ = std::move(event);
  }

  void waitForInput(int maxMs) override;
  // Windows waits on handles, not descriptors: nothing here serves them, so
  // a source is refused (id 0) and its owner plays on without it.
  int addWakeSource(int, short, WakeHandler) override { return 0; }
  void removeWakeSource(int) override {}
  void setWakeEvents(int, short) override {}

 private:
  std::vector<void*> handles_;
  std::vector<void*> once_;
  std::function<void*()> console_;
  Connection* connection_ = nullptr;
  std::function<void*()> connectionEvent_;
};

}  // namespace win
}  // namespace bh
