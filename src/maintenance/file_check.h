// --check: both data files read whole under their kernel locks and looked
// at with their lock files, changing nothing (a lock file that nobody holds
// is reported, not broken); exit code 0 when all is well, 1 when something
// is wrong. --check --repair then mends what can be mended without guessing
// (file_repair.h) and checks again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bh {

class Clock;
class FileSystem;
struct ToolRun;
struct ToolResult;

// One data file as --check found it.
struct DataFileState {
  std::string name;  // "BHScores.dat"
  std::size_t recordSize = 0;
  // notAFile: a symbolic link, a FIFO, a device, a socket or a folder (kind says which).
  enum class Presence : std::uint8_t { present, missing, notAFile, unreadable } presence = Presence::missing;
  std::string kind;
  std::string usedName;               // the folder's name for it, as the doors find it
  std::vector<std::string> otherCase;  // other entries of the same name in another case, never used
  bool staleLock = false;    // its lock file was there and nobody held it
  std::string lockProblem;   // the lock file cannot be used, or is held on and on
  std::string bytes;         // the whole file
};

struct Finding {
  std::string text;  // "BHScores.dat record 7 (JOHN SMITH, ...): the total is below 0"
  bool mendable = false;
};

DataFileState readQuietly(FileSystem& files, Clock& clock, std::string_view name, std::size_t recordSize);
std::vector<Finding> findingsOf(const DataFileState& state);

ToolResult checkFiles(ToolRun& run, bool repair);

}  // namespace bh
