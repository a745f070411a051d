// The BBS's drop file (or the local logon): who the caller is.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "door/config/bbs_types.h"
#include "door/config/door_info.h"
#include "door/config/named_drop_file.h"
#include "door/config/startup_notices.h"
#include "door/io/screen.h"
#include "door/run/session_log.h"
#include "platform/links/link_options.h"

namespace bh {

class Clock;
class Connection;
class FileSystem;
struct KeyWait;

// The handle the drop-file readers work through: the records they fill (the
// door info, the caller's link options), the drop file named on the command
// line and the parameters, the files, the caller's connection and the waits
// on it, the screen, the start-up notices and the session log (whose record
// keeps the drop file's path). Each member refers to what owns it; whoever
// assembles a run makes one.
struct DropFileReading {
  DoorInfo& door;
  NamedDropFile& namedDropFile;
  const std::vector<std::string>& args;
  LinkOptions& link;
  // The platform's slots, which the run's wiring may fill after this handle is made.
  FileSystem* const& filesSlot;
  Clock* const& clockSlot;
  Connection* const& connectionSlot;  // the caller's, when there is one
  Screen& screen;
  StartupNotices& startupNotices;
  EventLog& eventLog;
  KeyWait& keyWait;
  // BBS type LOCAL: the logon that asks for the player's name, which the
  // door's start holds.
  std::function<void()> localLogon;

  FileSystem& files() const { return *filesSlot; }
  Clock& clock() const { return *clockSlot; }
  TextConsole& console() const { return screen.console(); }
  SessionLog& sessionLog() const { return eventLog.record; }
};

// The reader of a BBS type's drop file: a row beside each row of bbsTypes.
struct DropFileReaderRow {
  BbsType type;
  void (*read)(DropFileReading&);
};

// Whether a table of readers has a reader for every row of bbsTypes, row by row.
constexpr bool readsEveryBbsType(std::span<const DropFileReaderRow> readers) {
  if (readers.size() != bbsTypes.size()) return false;
  for (std::size_t i = 0; i < readers.size(); ++i)
    if (readers[i].type != bbsTypes[i].type || readers[i].read == nullptr) return false;
  return true;
}

void readDropFile(DropFileReading& reading);

}  // namespace bh
