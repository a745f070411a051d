// Reading, writing and opening a node's control file under its lock.
#include <cstring>
#include <optional>
#include <string>

#include "door/config/control_file.h"
#include "door/exit/data_files.h"
#include "door/run/program_exit.h"
#include "door/io/local_writer.h"
#include "door/io/screen.h"
#include "door/start/start_refusal.h"
#include "platform/files.h"
#include "platform/text_console.h"
#include "setup/node_settings.h"
#include "setup/node_setup.h"
#include "setup/setting_editor.h"
#include "setup/setup_screen.h"

namespace bh {

namespace {

// The name checkOpenResult reports a failed open of a node file under.
constexpr const char* reportedFileName = "data";
// Where setup says what it cannot write: the message row and the two below.
constexpr int tellColumn = 3, tellRow = 21;
// The exit code of a node file that cannot be written, as of a failed open.
constexpr int cannotWriteCode = 11;

// The settings a node without a file of its own has at the door: the
// door's own, and doorio.ctl's when it is there (one setup cannot read is
// passed over: the door's own hold).
NodeSettings settingsWithoutFile(FileSystem& files) {
  NodeSettings settings;
  if (std::optional<std::string> fallback = files.readAll(fallbackControlFile)) {
    NodeSettings withFallback;
    if (applyNodeFile(*fallback, withFallback, false)) settings = withFallback;
  }
  return settings;
}

// Why setup cannot write the node's file, as a sentence; empty when it may.
// The folder must take new files (the lock file, a new node file), and a
// node file already there must be writable.
std::string writeProblem(FileSystem& files, const std::string& name, bool existed) {
  if (const int error = files.writeError(""); error != 0)
    return "Setup cannot make files in its folder" + asUser(files) + ": " + std::strerror(error) + ".";
  if (const int error = existed ? files.writeError(name) : 0; error != 0)
    return "Setup cannot write " + name + asUser(files) + ": " + std::strerror(error) + ".";
  return {};
}

// The reason on the message row and what it is about below it (the screen
// stays when setup has ended); nothing has been saved.
[[noreturn]] void cannotWrite(Screen& screen, const std::string& why, const std::string& where) {
  for (int row = tellRow; row <= tellRow + 2; ++row) {
    screen.console().gotoXY(1, row);
    screen.console().clearEol();
  }
  screen.console().gotoXY(tellColumn, tellRow);
  localCodedWriteLine(screen, "`@" + why);
  screen.console().gotoXY(tellColumn, tellRow + 1);
  localCodedWriteLine(screen, "`@" + where);
  screen.console().gotoXY(tellColumn, tellRow + 2);
  localCodedWrite(screen, "`%Nothing was saved. Exiting at Errorlevel " + std::to_string(cannotWriteCode));
  endProgram(cannotWriteCode);
}

}  // namespace

void readNodeFile(NodeSetup& setup, NodeSettings& settings) {
  std::string name = nodeFileName(settings);
  if (!fileExists(setup.files(), name)) return;
  // In a folder setup cannot write, no lock file can be made, and no setup
  // of this user can be writing the file meanwhile: it is read as it stands.
  const bool locked = setup.files().writeError("") == 0;
  DataFileLock lock;
  if (locked) {
    lock = lockDataFile(setup.dataFiles, name, false);
    if (!lock) checkOpenResult(setup.screen, reportedFileName, false);
  }
  std::optional<std::string> text = setup.files().readAll(name);
  lock.release();
  checkOpenResult(setup.screen, reportedFileName, text.has_value());
  if (!applyNodeFile(*text, settings)) endProgram(0);
}

void writeNodeFile(NodeSetup& setup, NodeSettings& settings) {
  std::string name = nodeFileName(settings);
  bool existed = fileExists(setup.files(), name);
  const std::string text = nodeFileText(settings, existed);
  if (text == settings.savedText) return;
  if (const std::string why = writeProblem(setup.files(), name, existed); !why.empty())
    cannotWrite(setup.screen, why, existed ? setup.files().resolve(name) : setup.files().resolve(""));
  // A lock that cannot be had says so itself, from the message row.
  setup.screen.console().gotoXY(tellColumn, tellRow);
  DataFileLock lock = lockDataFile(setup.dataFiles, name, false);
  if (!lock) checkOpenResult(setup.screen, reportedFileName, false);
  const WriteResult written = setup.files().writeAll(name, text);
  lock.release();
  if (!written) {
    cannotWrite(setup.screen,
                "Setup cannot write " + name +
                    (written.error != 0 ? ": " + std::string(std::strerror(written.error)) : "") + ".",
                setup.files().resolve(name));
  }
  settings.savedText = nodeFileText(settings, true);
  if (!existed) showSetupMessage(setup.screen, "`!" + name + " node data file created with above attributes.");
}

void openNode(NodeSetup& setup, NodeSettings& settings, bool steppedFromShown) {
  const std::string node = settings.nodeText.str();
  const bool there = fileExists(setup.files(), "BH." + node);
  const bool copy = !there && steppedFromShown;
  if (there) {
    settings = NodeSettings{};
  } else if (copy) {
    settings.dropPathText = "";
  } else {
    settings = settingsWithoutFile(setup.files());
  }
  settings.nodeText = node;
  if (there) readNodeFile(setup, settings);
  drawSetupMenu(setup.screen, settings);
  settings.savedText = nodeFileText(settings, there);
  const std::string name = nodeFileName(settings);
  if (const std::string why = writeProblem(setup.files(), name, there); !why.empty()) {
    // Said before anything is changed, so the sysop knows nothing will keep.
    showSetupMessage(setup.screen, "`@" + why);
    setup.screen.console().gotoXY(tellColumn, tellRow + 1);
    localCodedWriteLine(setup.screen, "`@" + (there ? setup.files().resolve(name) : setup.files().resolve("")));
  } else if (copy) {
    settings.savedText.clear();  // the copy is the node's file from the next write on
  } else if (!there) {
    showSetupMessage(setup.screen, "`!" + name + " is not there yet: it is written once a setting is changed.");
  }
  if (!there) eraseKeyEcho(setup.screen);
}

}  // namespace bh
