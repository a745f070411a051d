// The changes a sysop makes to single players: --remove, --rename, --merge
// and --reset. Each looks the players up first, asks (on a terminal, without
// --yes), then makes the change under the score file's lock, finding the
// records again there, with the same whole-record writes the door makes: a
// door saving at the same moment waits for the lock and then adds its
// player's points to what the file holds. A door whose own record is removed
// or renamed meanwhile finds none at its next save and writes nothing, as
// always when a record has gone.
#pragma once

#include <string>

namespace bh {

struct ToolRun;
struct ToolResult;

ToolResult removePlayer(ToolRun& run, const std::string& name);
// Refused when NEW is a player already: --merge joins two players.
ToolResult renamePlayer(ToolRun& run, const std::string& from, const std::string& to);
ToolResult mergePlayers(ToolRun& run, const std::string& from, const std::string& into);
ToolResult resetPlayer(ToolRun& run, const std::string& name);

}  // namespace bh
