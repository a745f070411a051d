// Two records of one player made one, as --merge and a repair of a name
// found twice do it: totals and games added, stopping at their fields'
// limits as the game's additions do; a total that reaches King crowns him
// as the end of a game does (into the Hall with the average of the summed
// figures, then back to 0 points and 0 games).
#pragma once

#include <optional>

#include "records/hall_of_kings.h"
#include "records/score_file.h"

namespace bh {

struct MergedRecord {
  ScoreRecord record;               // into's name, the figures after the merge
  std::optional<HallRecord> king;   // the Hall entry when the sum reached King
};

MergedRecord mergeRecords(const ScoreRecord& into, const ScoreRecord& from);

// "1,200 points, 14 games; JOHN SMITH enters the Hall of Kings ..." for the
// sysop and the session log.
std::string describeMerge(const MergedRecord& merged);

}  // namespace bh
