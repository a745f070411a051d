// The players as a table of text, in the Top 15's order: position, name,
// total, games and rank title, in fixed columns (for --players and the
// closing Top 15 of a season).
#pragma once

#include <cstdint>
#include <string>

namespace bh {

struct ScoreRecord;

std::string playerTableHeader();
// One row, with its line end; the name as the sysop's terminal shows it.
std::string playerTableRow(std::int64_t position, const ScoreRecord& r);

}  // namespace bh
