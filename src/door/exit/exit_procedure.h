// The exit step that writes the error log "BHOLT.ERR".
#pragma once

#include <string_view>

namespace bh {

inline constexpr std::string_view errorLogName = "BHOLT.ERR";

struct Context;

// Installs the error log's step. Steps installed after it (the record's
// save) run before it.
void installExitProcedure(Context& ctx);
void writeErrorLog(Context& ctx);

}  // namespace bh
