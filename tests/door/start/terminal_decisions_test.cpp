#include "door/start/terminal_decisions.h"

#include <gtest/gtest.h>

namespace bh {
namespace {

TEST(WindowSizeNote, OnlyAWindowKnownToBeTooSmallIsTold) {
  struct Case {
    int columns, rows;
    bool told;
  } cases[] = {{0, 0, false}, {60, 0, false}, {80, 24, false}, {132, 50, false},
               {60, 20, true}, {80, 23, true}, {79, 25, true}};
  for (const Case& c : cases)
    EXPECT_EQ(!windowSizeNote(c.columns, c.rows).empty(), c.told) << c.columns << "x" << c.rows;
  EXPECT_EQ(windowSizeNote(60, 20),
            "Your window is 60 columns by 20 rows; this game needs 80 by 24, so its screens will overlap. Make the "
            "window larger if you can.");
}

}  // namespace
}  // namespace bh
