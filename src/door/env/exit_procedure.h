// The game's exit procedure and the error log "BHOLT.ERR".
#pragma once

#include <string>

namespace bh {

struct Context;

// Installs the exit procedure (save the player's record, write the error log).
void installExitProcedure(Context& ctx);
void exitProcedure(Context& ctx);
void writeErrorLog(Context& ctx);
std::string exitReasonText(int code);
std::string runTimeErrorText(int code);

}  // namespace bh
