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
  // Windows waits on handles, not descriptors: a wake source's fd is a
  // waitable handle in its 32-bit form (HandleToLong; Windows keeps handles
  // within 32 bits so that they may be passed so), served whenever it is
  // signalled. The events are not asked for: the handle's owner resets it
  // once it has taken what it was set for.
  int addWakeSource(int handle, short events, WakeHandler handler) override;
  void removeWakeSource(int id) override;
  void setWakeEvents(int, short) override {}

 private:
  struct Source {
    int id;
    void* handle;
    WakeHandler handler;
  };
  // Runs the handler of every source whose handle is signalled; each is
  // looked up again, since a handler may remove others.
  void serveSources();

  std::vector<Source> sources_;
  int nextSource_ = 1;
  std::vector<void*> handles_;
  std::vector<void*> once_;
  std::function<void*()> console_;
  Connection* connection_ = nullptr;
  std::function<void*()> connectionEvent_;
};

}  // namespace win
}  // namespace bh
