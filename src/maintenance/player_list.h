// --players: every player in the Top 15's order (highest total first, equal
// totals in file order); --players=NAME: the one player the door would find
// under that name, with his place in that order.
#pragma once

#include <string>

namespace bh {

struct ToolRun;
struct ToolResult;

ToolResult listPlayers(ToolRun& run);
ToolResult showPlayer(ToolRun& run, const std::string& name);

}  // namespace bh
