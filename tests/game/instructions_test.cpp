// The three instruction pages: each as it stands while it waits, only ENTER
// turning it, and its bottom rows coming back after a chat covered them.
#include "game/instructions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/chat_cover.h"
#include "game/golden_screen.h"
#include "game/screen_pages.h"
#include "records/ranks.h"
#include "support/test_door.h"

namespace bh {
namespace {

struct InstructionsTest : ::testing::Test {
  TestDoor d;
  // Copies of the whole console, because the next page draws over the live one.
  std::vector<TextConsole> pages;
  InstructionsTest() { d.ctx.door.localMode = true; }
};

TEST_F(InstructionsTest, GoldenPagesTurnedOnlyByEnter) {
  // Runs each time a page waits with no keys left. ENTER comes last, so if an earlier key turned
  // the page, the rest of the batch would reach the next page before it was copied and fewer than
  // three copies would result.
  d.keyboard.onEmpty([&] {
    pages.push_back(d.console);
    d.keyboard.push("YN5 q\x1b\r");
  });
  showInstructions(d.ctx.table);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(d.keyboard.pending(), 0u);
  EXPECT_TRUE(golden::matchesGolden(pages[0], "instructions_rules"));
  EXPECT_TRUE(golden::matchesGolden(pages[1], "instructions_scoring"));
  EXPECT_TRUE(golden::matchesGolden(pages[2], "instructions_keys"));
}

TEST_F(InstructionsTest, DiagramLabelsSitInsideTheirBoxes) {
  drawBoardDiagram(d.ctx.table);
  struct Label {
    int column, row;
    std::string text;
  };
  // Box interiors are columns 50-54, 57-61, 64-68 and 71-75.
  const std::vector<Label> labels = {
      {50, 9, "King "}, {57, 9, "Queen"}, {64, 9, "Queen"}, {71, 9, " King"},
      {50, 12, "Jack "}, {57, 12, "     "}, {64, 12, "     "}, {71, 12, " Jack"},
      {50, 15, "Jack "}, {71, 15, " Jack"}, {50, 18, "King "}, {64, 18, "Queen"}, {71, 18, " King"},
  };
  for (const Label& l : labels) {
    // Columns count from 1 but the string from 0, so column 50 starts at index 49. The text is
    // five wide, which puts the walls at 49 and 55.
    EXPECT_EQ(d.console.rowText(l.row).substr(l.column - 1, 5), l.text) << l.column << "," << l.row;
    EXPECT_EQ(d.console.cell(l.column - 1, l.row).ch, 0xB3) << "left wall at " << l.column - 1;
    EXPECT_EQ(d.console.cell(l.column + 5, l.row).ch, 0xB3) << "right wall at " << l.column + 5;
  }
}

TEST_F(InstructionsTest, RankScheduleFollowsTheRankTable) {
  d.keyboard.onEmpty([&] {
    pages.push_back(d.console);
    d.keyboard.push("\r");
  });
  showInstructions(d.ctx.table);
  ASSERT_EQ(pages.size(), 3u);
  for (int k = 1; k <= 10; ++k) {
    // Rank 1 stands on row 8 and rank 10 on row 17.
    std::string row = pages[1].rowText(k + 7);
    std::string_view name = rankNames[k];
    name = name.substr(name.find_first_not_of(' '));
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    EXPECT_NE(row.find(name), std::string::npos) << "rank " << k << " in: " << row;
    std::string points = std::to_string(rankThresholds[k]);
    // Sets one thousands comma, three digits from the end: 1500 becomes 1,500.
    if (points.size() > 3) points.insert(points.size() - 3, ",");
    std::string shown = row.substr(0, row.find_last_not_of(' ') + 1);
    // The points close the row, so they are compared with its tail once trailing blanks are cut.
    EXPECT_EQ(shown.substr(shown.size() - points.size()), points) << "rank " << k;
  }
}

TEST_F(InstructionsTest, ChatOverEachPageRedrawsItsBottomRows) {
  registerScreenPages(d.ctx.table);
  int redrawn = 0;
  std::optional<TextConsole> before;
  // Called twice for each page. With no copy held, it copies the screen and covers it with a chat;
  // with one held, it compares the bottom rows and turns the page.
  d.keyboard.onEmpty([&] {
    if (!before) {
      before = d.console;
      coverWithChat(d);
      return;
    }
    ++redrawn;
    EXPECT_TRUE(sameBottomRows(*before, d.console)) << "page " << redrawn;
    // Dropping the copy makes the next page start with a fresh one.
    before.reset();
    d.keyboard.push("\r");
  });
  showInstructions(d.ctx.table);
  EXPECT_EQ(redrawn, 3);
}

}  // namespace
}  // namespace bh
