// The handle the operations on this run's player's record take in place of
// the whole run: the data files the record lives in (their locks, the files,
// the session log, the exit state, the screen a failure is told on), who the
// player is, and the records' state. Like the door's handles it holds no state
// of its own: each member refers to the record that owns it. Whoever
// assembles a run makes one.
#pragma once

#include <string>

namespace bh {

struct DataFiles;
struct RecordsState;

struct PlayerRecords {
  DataFiles& files;
  // Who the player is, as the door info holds it: the caller's name and, for
  // a door server's caller, his BBS's tag. The player's key is made of them.
  const std::string& firstName;
  const std::string& lastName;
  const std::string& callerTag;
  RecordsState& records;
};

}  // namespace bh
