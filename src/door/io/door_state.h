// Door-layer state outside colour output: key input and timers, status line,
// chat, and what start-up found.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "door/io/cursor_keys.h"

namespace bh {

class FileLock;

// Redraws the bottom rows of the screen that waits at a prompt (after a
// sysop chat covered them); indexed by the prompt's trailing-page number.
using TrailingPage = std::function<void()>;
using TrailingPages = std::array<TrailingPage, 9>;

struct KeyState {
  std::int16_t pollCount = 0;
  // Keys returned since the status update last ran; a caller who never stops
  // sending would otherwise never meet the timers.
  std::uint16_t keysSinceStatus = 0;
  bool keyFromRemote = false;
  // A local key read in the same poll as a caller's key: the next one returned.
  std::uint8_t heldLocalKey = 0;
  std::uint64_t lastKeyUs = 0;     // when the last key was returned, on the clock's microseconds (0: none yet)
  std::uint16_t lastActivity = 0;  // minute of the day
  std::uint8_t helpPage = 0;
  std::uint8_t promptColumn = 1;
  std::uint8_t promptRow = 1;
  std::int16_t timeAdjust = 0;
  bool inChat = false;
  bool typingLine = false;  // the caller's key is one of a line he types (a name)
  // Door start time, the start of the caller's time.
  int startHour = 0, startMinute = 0, startSecond = 0;
  // The caller's bytes on their way to becoming keys: arrows as digits.
  CursorKeyDecoder callerKeys;
  // The local keyboard's function keys do nothing: a caller may be at it.
  bool sysopKeysOff = false;
  // Run by the key wait at its status tick (once a second, or at each wake
  // of a door nobody watches, at most 40 s apart), for what a room above
  // this one tries again then (a monitor socket another door held).
  std::vector<std::function<void()>> everySecond;
};

struct StatusState {
  bool statusRedraw = true;
  bool helpShown = false;
  std::uint16_t lastSeconds = 999;
};

struct StartState {
  std::uint8_t multitasker = 0;
  bool dvAware = false;
  bool portOpen = false;
  bool callerTerminalSet = false;  // the caller's terminal was asked about and given colours
  int savedVideoMode = 3;
  std::string driverMessage;
  // --node=auto: the node comes from the pool, and its lock is held here for
  // the whole run.
  bool nodeFromPool = false;
  std::shared_ptr<FileLock> nodeLock;
  // The data files every node of the folder writes (the game names them);
  // the folder is checked for them before a caller is let in.
  std::vector<std::string> sharedFiles;
  // Why takePoolNode found no node when the pool was not full; else empty.
  std::string poolProblem;
};

}  // namespace bh
