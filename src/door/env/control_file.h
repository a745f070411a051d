// The per-node control file and the command-line switches.
#pragma once

#include <string>
#include <string_view>

namespace bh {

struct Context;

// Read when the node's own control file is missing.
inline constexpr const char* fallbackControlFile = "doorio.ctl";

void readDoorInfo(Context& ctx, std::string_view controlFileName);
// A start-up failure before the port is open, on the local screen only.
void showStartupError(Context& ctx, std::string_view message);

// BH.1 with the suffix X is BHX.1: the suffix goes before the extension of
// the last path component.
std::string insertNameSuffix(std::string_view fileName, std::string_view suffix);

}  // namespace bh
