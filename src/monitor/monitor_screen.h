// Where an attached monitor draws the node's console and takes the sysop's
// keys: a terminal through curses on POSIX, the console on Windows. The
// attached session (attached_session.h) is the same over both.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/idle.h"
#include "platform/text_console.h"

namespace bh {

class MonitorScreen {
 public:
  virtual ~MonitorScreen() = default;
  // Draws what changed on the node's console.
  virtual void present(const TextConsole& console) = 0;
  // The sysop's keys, as the PC's keyboard gives them (keyboard.h).
  virtual bool keyPressed() = 0;
  virtual std::uint8_t readKey() = 0;
  // The monitor's own note, never part of the node's console: below the
  // node's rows where there is room, and in the window's title.
  virtual void setNote(const std::string& text) = 0;
  // The rows the screen has; fewer than the node's hide its last ones.
  virtual int rows() const = 0;
  // Adds the keyboard to wait, so a key ends its waits.
  virtual void watchKeys(Idle& wait) = 0;
  // The sysop's system asked the monitor to end (a signal on POSIX).
  virtual bool stopRequested() const = 0;
};

// The screen of the terminal or console the monitor runs on; null when it
// has none to draw on.
std::unique_ptr<MonitorScreen> openMonitorScreen();

}  // namespace bh
