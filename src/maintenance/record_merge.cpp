/*
 * Works out a merge without touching any file: mergeRecords gives the new figures and the Hall
 * entry, if any, and describeMerge puts them into words.
 */
#include "maintenance/record_merge.h"

#include "door/io/text_format.h"
#include "maintenance/tool_run.h"
#include "records/ranks.h"
#include "records/saturating.h"

namespace bh {

namespace {

constexpr int kingRank = 1;

}  // namespace

MergedRecord mergeRecords(const ScoreRecord& into, const ScoreRecord& from) {
  MergedRecord m;
  m.record.playerName = into.playerName;
  m.record.totalPoints = addSaturating<std::int32_t>(into.totalPoints, from.totalPoints);
  // Past the limit the sum stops: 32,000 and 1,000 games make 32,767, not a negative count.
  m.record.gamesPlayed = addSaturating<std::int16_t>(into.gamesPlayed, from.gamesPlayed);
  if (rankOf(m.record.totalPoints) == kingRank) {
    // The average must be taken here, before the summed figures are set to 0 below.
    m.king = HallRecord{into.playerName, hallAverageOf(m.record.totalPoints, m.record.gamesPlayed)};
    m.record.totalPoints = 0;
    m.record.gamesPlayed = 0;
  }
  return m;
}

std::string describeMerge(const MergedRecord& merged) {
  if (!merged.king) return describe(merged.record);
  return shownName(merged.record.playerName) + " reached King: into the Hall of Kings with an average of " +
         merged.king->hallAverage + ", and starts again at 0 points, 0 games";
}

}  // namespace bh
