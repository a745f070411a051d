// "/S": the full-screen setup that writes the per-node control files.
#pragma once

namespace bh {

class FileSystem;
struct DataFiles;
struct DoorInfo;
struct KeyWait;
struct Screen;

// What setup works through: the door info it runs under (a local run, no
// status line), the local screen it draws on, the key wait it reads the
// sysop's keys with, and the data files' handle its node files are read and
// written under the lock with. Each member refers to what owns it; whoever
// assembles a run makes one.
struct NodeSetup {
  DoorInfo& door;
  Screen& screen;
  KeyWait& keyWait;
  DataFiles& dataFiles;

  FileSystem& files() const;
};

[[noreturn]] void runSetup(NodeSetup& setup);

}  // namespace bh
