// One run of the program: the platform services it talks through and every
// record the door and the game keep. Tests build a fresh one with doubles.
#pragma once

#include <string>
#include <vector>

#include "door/env/door_info.h"
#include "door/env/program_exit.h"
#include "door/io/ansi_state.h"
#include "door/io/door_state.h"
#include "door/io/terminal_state.h"
#include "game/game_state.h"
#include "records/records_state.h"

namespace bh {

class TextConsole;
class ConsoleView;
class Keyboard;
class Clock;
class FileSystem;
class Idle;
class InterruptServices;
class SerialLayer;

// Borrowed services; whoever builds the context owns them.
struct Platform {
  TextConsole* console = nullptr;
  ConsoleView* view = nullptr;
  Keyboard* keyboard = nullptr;
  Clock* clock = nullptr;
  FileSystem* files = nullptr;
  Idle* idle = nullptr;
  InterruptServices* dos = nullptr;
  SerialLayer* serial = nullptr;
};

struct Context {
  Platform platform;
  // Command-line parameters after the program name, long options taken out.
  std::vector<std::string> args;

  DoorInfo door;
  TerminalState term;
  AnsiState ansi;
  KeyState keys;
  StatusState status;
  StartState start;
  GameState game;
  RecordsState records;
  ExitState exit;

  TextConsole& console() { return *platform.console; }
  Clock& clock() { return *platform.clock; }
  FileSystem& files() { return *platform.files; }
  Keyboard& keyboard() { return *platform.keyboard; }
  SerialLayer& serial() { return *platform.serial; }
};

}  // namespace bh
