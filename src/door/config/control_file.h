// The per-node control file and the command-line switches.
#pragma once

#include <string>
#include <string_view>

namespace bh {

struct DoorSettings;

// Read when the node's own control file is missing.
inline constexpr const char* fallbackControlFile = "doorio.ctl";

// Reads the command-line switches, then the control file, into the door
// info. A missing or unusable control file, or a refused value, is a
// start-up failure told through the settings' notices.
void readDoorInfo(DoorSettings& settings, std::string_view controlFileName);

// A tag as it is stored: printable characters but brackets, backticks and
// spaces, letters upper-cased, cut to the tag's width.
std::string cleanTag(std::string_view text);

// BH.1 with the suffix X is BHX.1: the suffix goes before the extension of
// the last path component.
std::string insertNameSuffix(std::string_view fileName, std::string_view suffix);

}  // namespace bh
