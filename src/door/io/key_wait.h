// The key wait's handle: what waiting for a key takes in place of the whole
// run. A wait reads both keyboards, sleeps until input may have come, and
// meanwhile keeps the sysop's status line and the caller's timers, answers
// the sysop's function keys (a chat, an eject) and redraws the prompt's page
// after a chat. Like the screen writer's handle it holds no state of its
// own: each member refers to the record or the platform's slot that owns
// it, so whoever wires the run may fill the slots after the handle is made.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "door/io/door_state.h"
#include "door/io/screen.h"
#include "door/run/session_log.h"
#include "platform/bounded_text.h"

namespace bh {

class Keyboard;
class Clock;
class ConsoleView;
class Idle;
class InterruptServices;
class Connection;

struct KeyWait {
  Screen& screen;
  EventLog& log;
  KeyState& keys;
  StatusState& status;
  TrailingPages& trailingPages;

  // The platform's slots.
  Keyboard* const& keyboardSlot;
  Clock* const& clockSlot;
  ConsoleView* const& view;
  Idle* const& idle;
  InterruptServices* const& dos;
  Connection* const& connection;  // the caller's, when there is one
  // Run before the door sleeps: the local view is drawn and the caller's
  // gathered output is sent.
  const std::vector<std::function<void()>>& beforeWait;
  // Somebody watches the console change besides the local screen.
  const std::function<bool()>& consoleWatched;
  // The door has been asked to stop (a signal).
  const std::function<bool()>& stopRequested;

  // The caller and the door, as the status line and the timers read them.
  const bool& statusLineOn;
  const std::int16_t& minutesLeft;
  const BoundedText<30>& userFirstName;
  const BoundedText<30>& userLastName;
  const std::uint8_t& nodeNumber;
  // The multitasker start-up found, which a released time slice goes to.
  const std::uint8_t& multitasker;
  const bool& dvAware;

  Keyboard& keyboard() const { return *keyboardSlot; }
  Clock& clock() const { return *clockSlot; }
};

}  // namespace bh
