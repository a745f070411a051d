// What each platform gives a run of the door beside the services every
// platform has alike (host_platform.h): its wait for input, the sysop's
// screen and keys on its local console, and what its wait watches.
#pragma once

#include <memory>

#include "platform/console_view.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/links/caller_link.h"
#include "platform/text_console.h"

namespace bh {

struct Context;

class HostSide {
 public:
  virtual ~HostSide() = default;
  // The platform's wait for input, which the run's idle wait serves from.
  virtual Idle& wait() = 0;
  // The sysop's screen and keys.
  virtual ConsoleView& view() = 0;
  virtual Keyboard& keyboard() = 0;
  // The sysop has a screen, as the session log asks: decided without
  // starting one where it is decided on first use.
  virtual bool screenExpected() = 0;
  // Once the run's services are in ctx.platform: the wait watches the
  // caller's link, and the platform's own wakes (a stop request, the
  // console's input).
  virtual void watch(CallerLink& connection) = 0;
  // The door has ended: the local console is given back.
  virtual void leave(const TextConsole& console) = 0;
};

// The side of the platform being built.
std::unique_ptr<HostSide> makeHostSide(Context& ctx);

// Standard input is a terminal (a console): a person started the program
// by hand, not a BBS or a door server.
bool startedFromTerminal();

}  // namespace bh
