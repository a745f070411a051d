// --check --repair: under the Hall's lock and then the score file's, both
// files are read again and mended where that needs no guess: a record cut
// short is cut off, a length byte over its field's capacity is set to it,
// control characters are dropped from names and averages, an empty record
// goes, and the later records of a player found twice are merged into the
// first (the one the door uses) as --merge merges; a byte-for-byte copy
// right after its original, which only a removal cut short leaves, is
// dropped instead. A player whose points are
// not known (no name, totals out of range) is left alone. Each file changed
// is copied first, as it was, to NAME-repair-YYYYMMDD-HHMMSS.dat. A stale
// lock file goes as a door removes one, waited for half a second.
#pragma once

#include <string>
#include <vector>

namespace bh {

struct DataFileState;
struct ToolRun;

// Returns what was done, a line each.
std::vector<std::string> repairDataFiles(ToolRun& run, const std::vector<DataFileState>& checked);

}  // namespace bh
