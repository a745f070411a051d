// The handle that reading a node's settings works through: the records it
// fills (the door info, a drop file named on the command line), the
// parameters it reads, the files, the screen its warnings go to and the
// sysop's notices of a failed start. Each member refers to what owns it;
// whoever assembles a run makes one.
#pragma once

#include <string>
#include <vector>

#include "door/config/door_info.h"
#include "door/config/named_drop_file.h"
#include "door/config/startup_notices.h"

namespace bh {

class FileSystem;
struct Screen;

struct DoorSettings {
  DoorInfo& door;
  NamedDropFile& namedDropFile;
  // Command-line parameters after the program name, long options taken out.
  const std::vector<std::string>& args;
  // The platform's slot, which the run's wiring may fill after this handle is made.
  FileSystem* const& filesSlot;
  // Where warnings go: the local screen.
  Screen& screen;
  StartupNotices& notices;

  FileSystem& files() const { return *filesSlot; }
};

}  // namespace bh
