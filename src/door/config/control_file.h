// The per-node control file and the command-line switches.
#pragma once

#include <string>
#include <string_view>

namespace bh {

struct Context;

// Read when the node's own control file is missing.
inline constexpr const char* fallbackControlFile = "doorio.ctl";

void readDoorInfo(Context& ctx, std::string_view controlFileName);
// A start-up failure before the port is open, on the local screen only. It
// also goes to the session log, with what was searched (a file's full path)
// when that is given, and to standard error when nobody would see it
// otherwise (no local screen, standard error not the caller's). Below the
// designed ERROR line the local screen shows what was searched and the hint.
void showStartupError(Context& ctx, std::string_view message, std::string_view searched = {},
                      std::string_view hint = {});

// A tag as it is stored: printable characters but brackets, backticks and
// spaces, letters upper-cased, cut to the tag's width.
std::string cleanTag(std::string_view text);

// BH.1 with the suffix X is BHX.1: the suffix goes before the extension of
// the last path component.
std::string insertNameSuffix(std::string_view fileName, std::string_view suffix);

}  // namespace bh
