// The locks this run leaves in place: a data file that would not open in
// five tries keeps its lock file until the run's next operation on it takes
// that lock as its own, or, once the run has ended, another node breaks it
// as stale. Every other lock is a DataFileLock that lets go by itself.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace bh {

class FileLock;

struct DataFileLocks {
  struct Left {
    std::shared_ptr<FileLock> lock;  // the kernel lock on the lock file
    std::shared_ptr<FileLock> turn;  // the kernel lock on the data file itself, if taken
  };
  // Lock file name (upper case) -> the lock left in place.
  std::map<std::string, Left> leftInPlace;
};

}  // namespace bh
