// The exit step that writes the error log "BHOLT.ERR".
#pragma once

#include <string_view>

namespace bh {

inline constexpr std::string_view errorLogName = "BHOLT.ERR";

struct DataFiles;

// Installs the error log's step. Steps installed after it (the record's
// save) run before it.
void installExitProcedure(DataFiles& files);
void writeErrorLog(DataFiles& files);

}  // namespace bh
