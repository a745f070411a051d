// One run of the program: the platform services it talks through and every
// record the door, the records and the game keep. Each layer declares its own
// state; the context only puts them together, so the door sees the game's and
// the records' state by name alone. Tests build a fresh one with doubles.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "door/exit/data_file_locks.h"
#include "door/exit/data_files.h"
#include "door/dropfiles/drop_files.h"
#include "door/config/door_info.h"
#include "door/config/door_settings.h"
#include "door/config/long_options.h"
#include "door/config/named_drop_file.h"
#include "door/run/program_exit.h"
#include "door/run/session_log.h"
#include "door/io/ansi_state.h"
#include "door/io/door_state.h"
#include "door/io/key_wait.h"
#include "door/io/screen.h"
#include "door/io/terminal_state.h"
#include "door/start/door_starting.h"
#include "setup/node_setup.h"

namespace bh {

class TextConsole;
class ConsoleView;
class Keyboard;
class Clock;
class FileSystem;
class Idle;
class InterruptServices;
class SerialLayer;
class Connection;
class MonitorServer;
class LogFile;
struct Context;
struct GameState;     // game/game_state.h
struct GameTable;     // game/game_table.h
struct RecordsState;  // records/records_state.h
struct PlayerRecords;  // records/player_records.h
struct RecordPanels;   // records/panel_frame.h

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
  Connection* connection = nullptr;  // the caller's, when there is one
  MonitorServer* monitor = nullptr;  // the sysop's monitors, when the door offers its console
  LogFile* log = nullptr;            // the session log's file and the sysop's standard error
  // Run before the door sleeps or waits for input: the local view is drawn
  // and the caller's gathered output is sent.
  std::vector<std::function<void()>> beforeWait;
  // Somebody watches the console change besides the local screen (an
  // attached monitor): its status line is then kept current every second.
  std::function<bool()> consoleWatched;
  // True once the door has been asked to stop (SIGINT, SIGTERM, SIGHUP);
  // with no caller's carrier to report it, the waits look here.
  std::function<bool()> stopRequested;
};

struct Context {
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

 private:
  // The upper layers' state, made where all of them are known (context.cpp).
  std::unique_ptr<RecordsState> ownRecords;
  std::unique_ptr<GameState> ownGame;
  std::unique_ptr<StartupNotices> ownStartupNotices;

 public:
  Platform platform;
  // Command-line parameters after the program name, long options taken out.
  std::vector<std::string> args;

  LinkOptions link;
  NamedDropFile namedDropFile;
  DoorInfo door;
  TerminalState term;
  AnsiState ansi;
  KeyState keys;
  StatusState status;
  StartState start;
  DataFileLocks locks;
  RecordsState& records;
  GameState& game;
  ExitState exit;
  SessionLog sessionLog;
  TrailingPages trailingPages{};

  // The handles the rooms take in place of the whole context, each made of
  // the services and records above.
  Screen screen;
  // What start-up tells the sysop of a start that failed, and the handle
  // that reading the node's settings takes.
  StartupNotices& startupNotices;
  DoorSettings settings;
  EventLog eventLog;
  KeyWait keyWait;
  // The handle the data files' locks and the error log take.
  DataFiles dataFiles;
  // The handle the drop-file readers take.
  DropFileReading dropFileReading;
  // The handle the door's start takes.
  DoorStarting starting;
  // The handle the node setup program takes.
  NodeSetup nodeSetup;

 private:
  // The records' handles, made once the members they refer to are.
  std::unique_ptr<PlayerRecords> ownPlayerRecords;
  std::unique_ptr<RecordPanels> ownRecordPanels;
  std::unique_ptr<GameTable> ownTable;

 public:
  // The handles the records take: the player's record and the shared files,
  // and the panels drawn over the board.
  PlayerRecords& playerRecords;
  RecordPanels& recordPanels;
  // The handle the game takes.
  GameTable& table;

  TextConsole& console() { return *platform.console; }
  Clock& clock() { return *platform.clock; }
  FileSystem& files() { return *platform.files; }
  Keyboard& keyboard() { return *platform.keyboard; }
  SerialLayer& serial() { return *platform.serial; }
};

}  // namespace bh
