// The kernel locks this run holds on the lock files of the shared data files.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace bh {

class FileLock;

struct DataFileLocks {
  // Lock file name (upper case) -> the kernel lock held on it.
  std::map<std::string, std::shared_ptr<FileLock>> held;
  // Lock file name (upper case) -> the kernel lock held on the data file
  // itself, this node's turn in the queue of nodes for that file.
  std::map<std::string, std::shared_ptr<FileLock>> turns;
};

}  // namespace bh
