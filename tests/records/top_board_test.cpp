/*
 * Feeds hand-built score files to readScoreTable and checks the ranking that comes back. Records
 * are ordered by total, equal totals stay in file order, and the list is cut to 15 after the whole
 * file has been considered. Averages are worked out from total and games, including the divisions
 * that need special care.
 */
#include "records/top_board.h"

#include <gtest/gtest.h>

#include "records/records_fixture.h"

namespace bh {
namespace {

using testing::RecordsDoor;
using testing::scoreBytes;

struct Ranked {
  std::string name;
  std::int32_t total;
  std::int32_t average;
  friend bool operator==(const Ranked&, const Ranked&) = default;
};

std::vector<Ranked> rank(const std::string& file) {
  RecordsDoor d;
  d.files.put("BHScores.dat", file);
  ScoreTable t;
  // A run's body returns nothing, so the table is handed out through the captured reference.
  d.run([&](Context& ctx) { t = readScoreTable(ctx.dataFiles); });
  std::vector<Ranked> out;
  for (const auto& e : t.top) out.push_back({e.name, e.total, e.average});
  return out;
}

TEST(ScoreTable, RanksByTotalKeepingFileOrderForEqualTotals) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<Ranked> want;
  };
  // 40000 would turn negative in 16 bits and rank below 32767. Averages drop the fraction towards
  // zero: 1000 / 3 gives 333 and -7 / 2 gives -3. INT32_MIN / -1 is 2147483648, one more than 32
  // bits can hold, so it is held at INT32_MAX.
  const Case cases[] = {
      {"one player", scoreBytes("A", 10, 2), {{"A", 10, 5}}},
      {"higher total first", scoreBytes("A", 10, 1) + scoreBytes("B", 20, 1), {{"B", 20, 20}, {"A", 10, 10}}},
      {"equal totals in file order",
       scoreBytes("A", 5, 1) + scoreBytes("B", 9, 1) + scoreBytes("C", 5, 1) + scoreBytes("D", 5, 1),
       {{"B", 9, 9}, {"A", 5, 5}, {"C", 5, 5}, {"D", 5, 5}}},
      {"above 16 bits", scoreBytes("A", 40000, 4) + scoreBytes("B", 32767, 1), {{"A", 40000, 10000}, {"B", 32767, 32767}}},
      {"averages truncate; no games count as one",
       scoreBytes("A", 1000, 3) + scoreBytes("B", 70, 0) + scoreBytes("C", -7, 2),
       {{"A", 1000, 333}, {"B", 70, 70}, {"C", -7, -3}}},
      {"a quotient too large for 32 bits", scoreBytes("A", INT32_MIN, -1), {{"A", INT32_MIN, INT32_MAX}}},
      {"empty file", "", {}},
      {"partial tail ignored", scoreBytes("A", 1, 1) + "xyz", {{"A", 1, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(rank(c.file), c.want) << c.what;
}

TEST(ScoreTable, EveryRecordIsRankedHoweverLongTheFile) {
  std::string file;
  // Totals run from 0 to 6, so 57 of these records tie at 6, more than the 14 places left below
  // LATE.
  for (int i = 0; i < 400; ++i) file += scoreBytes("P" + std::to_string(i), i % 7, 1);
  file += scoreBytes("LATE", 5000, 10);  // record 401: past any fixed table
  file += scoreBytes("TIED LATE", 6, 1);
  auto top = rank(file);
  ASSERT_EQ(top.size(), 15u);
  EXPECT_EQ(top[0], (Ranked{"LATE", 5000, 500}));
  // Then the 6s in file order: P6, P13, ... ; the late tie comes after them all and is cut.
  for (std::size_t i = 1; i < 15; ++i) EXPECT_EQ(top[i].name, "P" + std::to_string(6 + 7 * (i - 1))) << i;
}

TEST(ScoreTable, MissingFileStopsWithCodeOne) {
  RecordsDoor d;
  EXPECT_EQ(d.run([](Context& ctx) { readScoreTable(ctx.dataFiles); }), 1);
  EXPECT_EQ(d.row(1), "BHScores.Dat does not exist!  Exiting at Errorlevel 1!");
}

}  // namespace
}  // namespace bh
