/*
 * Checks how a points total turns into a rank number, and the fixed width of the rank names.
 */
#include "records/ranks.h"

#include <gtest/gtest.h>

#include <climits>

namespace bh {
namespace {

TEST(RankOf, EachThresholdEarnsItsRankAndOneLessDoesNot) {
  struct Case {
    std::int32_t total;
    int rank;
  };
  // Rank 1 is the highest: 9999 still earns 2 and 10000 earns 1. The extremes of the 32-bit range
  // stay on the end ranks.
  const Case cases[] = {
      {INT32_MIN, 10}, {-1, 10},   {0, 10},    {499, 10},   {500, 9},      {999, 9},
      {1000, 8},       {1999, 8},  {2000, 7},  {3000, 6},   {4000, 5},     {5000, 4},
      {5999, 4},       {6000, 3},  {7999, 3},  {8000, 2},   {9999, 2},     {10000, 1},
      {12345, 1},      {INT32_MAX, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(rankOf(c.total), c.rank) << "total " << c.total;
}

TEST(RankNames, AreNineCharactersWithTwoLeadingSpaces) {
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(rankNames[k].size(), 9u) << k;
    EXPECT_EQ(rankNames[k].substr(0, 2), "  ") << k;
  }
  EXPECT_EQ(rankNames[1], "  King   ");
  EXPECT_EQ(rankNames[10], "  Jester ");
}

}  // namespace
}  // namespace bh
