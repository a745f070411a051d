// --new-season: the score file and the Hall of Kings are copied aside under
// names dated today (BHScores-YYYYMMDD.dat, HofK-YYYYMMDD.dat, never written
// over), the season's closing Top 15 is written beside them as text
// (Top15-YYYYMMDD.txt), and both files start empty: the score file with no
// record, the Hall with its one empty slot. The files themselves are emptied
// in place, under both locks, so they keep their owner and mode and the
// doors of the BBS can go on writing them.
#pragma once

namespace bh {

struct ToolRun;
struct ToolResult;

ToolResult newSeason(ToolRun& run);

}  // namespace bh
