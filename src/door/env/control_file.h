// The per-node control file and the command-line switches.
#pragma once

#include <string_view>

namespace bh {

struct Context;

void readDoorInfo(Context& ctx, std::string_view controlFileName);
// A start-up failure before the port is open, on the local screen only.
void showStartupError(Context& ctx, std::string_view message);

}  // namespace bh
