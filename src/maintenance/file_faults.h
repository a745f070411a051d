// What can be wrong in the bytes of the score file and the Hall of Kings,
// found without changing them: the analysis --check reports and --repair
// mends. Record indexes count from 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bh {

enum class Fault : std::uint8_t {
  nameTooLong,        // the name's length byte is over 35
  nameControls,       // the name holds control characters
  emptyRecord,        // no name, no points, no games: a record that is not one
  emptyNameWithPoints,
  totalBelowZero,
  gamesBelowZero,
  morePointsThanGames,  // more points than its games can score
  averageTooLong,       // a Hall average's length byte is over 10
  averageControls,
};

struct FaultInfo {
  Fault fault;
  std::string_view text;
  bool mendable;  // --repair mends it without guessing
};

const FaultInfo& faultInfo(Fault fault);

struct RecordFault {
  std::int64_t index;
  Fault fault;
};

struct FileFaults {
  std::int64_t records = 0;    // whole records
  std::int64_t tailBytes = 0;  // bytes after the last whole record: a record cut short
  std::vector<RecordFault> faults;
  // Records the door takes for one player, in file order: it uses the first.
  std::vector<std::vector<std::int64_t>> duplicates;
};

FileFaults scoreFileFaults(std::string_view bytes);
FileFaults hallFileFaults(std::string_view bytes);

// The name the door matches a score record by (cleaned, upper-cased, at most 35).
std::string recordKey(const std::uint8_t* record);

}  // namespace bh
