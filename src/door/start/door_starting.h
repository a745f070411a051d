// The door's start's handle: what starting (and ending) the door for a
// caller reads and sets up, in place of the whole run. It reaches the door's
// records and the handles of the rooms below (the settings, the drop-file
// reading, the screen writer, the key wait, the session log), never the
// records or the game above. Like those it holds no state of its own.
#pragma once

#include <string>
#include <vector>

#include "door/config/door_settings.h"
#include "door/dropfiles/drop_files.h"
#include "door/io/door_state.h"
#include "door/io/key_wait.h"
#include "door/io/screen.h"
#include "door/run/program_exit.h"
#include "door/run/session_log.h"

namespace bh {

class ConsoleView;
class InterruptServices;
class SerialLayer;
class TextConsole;

struct DoorStarting {
  DoorSettings& settings;
  DropFileReading& reading;
  DoorInfo& door;
  LinkOptions& link;
  // Command-line parameters after the program name; a node from the pool
  // is put in front of them.
  std::vector<std::string>& args;
  Screen& screen;
  KeyWait& keyWait;
  EventLog& eventLog;
  StartState& start;
  ExitState& exit;

  // The platform's slots.
  InterruptServices* const& dos;
  ConsoleView* const& view;

  FileSystem& files() const { return reading.files(); }
  Clock& clock() const { return reading.clock(); }
  TextConsole& console() const { return screen.console(); }
  SerialLayer& serial() const { return screen.serial(); }
  Connection* connection() const { return reading.connectionSlot; }
};

}  // namespace bh
