// The Top 15 and Hall of Kings panels as they stand on the local console.
#include <gtest/gtest.h>

#include "records/hall_of_kings.h"
#include "records/records_fixture.h"
#include "records/top_board.h"

namespace bh {
namespace {

using testing::hallBytes;
using testing::RecordsDoor;
using testing::scoreBytes;

// Takes the characters alone, as raw bytes: line-drawing codes such as \xC4 compare directly, and
// a cell in the wrong colour still matches. Colours need fore and back.
std::string cells(const RecordsDoor& d, int column, int row, int n) {
  std::string s;
  for (int c = column; c < column + n; ++c) s.push_back(static_cast<char>(d.console.cell(c, row).ch));
  return s;
}
int fore(const RecordsDoor& d, int column, int row) { return d.console.cell(column, row).attr & 0x0F; }
// The mask drops the top bit, which in text mode is blink or bright background: attribute 0x74
// gives background 7 and, through fore, foreground 4.
int back(const RecordsDoor& d, int column, int row) { return (d.console.cell(column, row).attr >> 4) & 0x07; }

// The two queued keys also serve as a probe: pending() of 0 afterwards means the panel waited and
// passed over the x, 2 means it never read a key.
struct PanelDoor : RecordsDoor {
  PanelDoor() {
    ctx.door.localMode = true;
    keyboard.push("x\r");  // only ENTER closes a panel
  }
};

// Row 1 is left to the caller, because the Hall's top line has no corners while the Top 15's has.
void expectFrameSidesAndBottom(const RecordsDoor& d) {
  for (int row = 2; row <= 19; ++row) {
    EXPECT_EQ(cells(d, 20, row, 1) + cells(d, 58, row, 1), "\xB3\xB3") << row;
  }
  EXPECT_EQ(cells(d, 20, 20, 39), "\xC0" + std::string(37, '\xC4') + "\xD9");
}

TEST(TopBoardScreen, FrameTitleAndRows) {
  PanelDoor d;
  d.ctx.game.quitRequested = true;  // drawn without the wait, to read the panel as it stands
  // Jane stands first in the file and has the better average (1000 / 3 = 333 against 12000 / 40 =
  // 300), yet John takes row 5: the order is by total points, highest first.
  d.files.put("BHScores.dat", scoreBytes("jane doe", 1000, 3) + scoreBytes("JOHN SMITH", 12000, 40) +
                                  scoreBytes("", 800, 1) + scoreBytes("LOW", -5, 1));
  d.run(loadScoreTable);
  EXPECT_EQ(cells(d, 20, 1, 39), "\xDA" + std::string(37, '\xC4') + "\xBF");
  EXPECT_EQ(fore(d, 20, 1), 9);
  EXPECT_EQ(cells(d, 20, 20, 39), "\xC0" + std::string(37, '\xC4') + "\xD9");
  EXPECT_EQ(cells(d, 58, 12, 1), "\xB3");
  EXPECT_EQ(cells(d, 22, 2, 33), "K\x03 K\x05   Brambleholt Top 15  K\x06 K\x04");
  EXPECT_EQ(back(d, 22, 2), 7);
  EXPECT_EQ(fore(d, 22, 2), 4);
  // The title's grey bar stops short of the frame in column 58.
  EXPECT_EQ(back(d, 57, 2), 0);
  EXPECT_EQ(cells(d, 22, 3, 35), std::string(35, '\xCD'));
  EXPECT_EQ(fore(d, 22, 3), 1);
  EXPECT_EQ(cells(d, 54, 4, 3), "AVG");

  // Name from column 25, rank title from 44 (a space and the nine-character title), average ending in 56.
  EXPECT_EQ(cells(d, 22, 5, 35), "1. JOHN SMITH" + std::string(9, ' ') + "   King   300");
  // One row carries three colours: 15 for the number, 12 for name and rank, 10 for the average.
  EXPECT_EQ(fore(d, 22, 5), 15);
  EXPECT_EQ(fore(d, 25, 5), 12);
  EXPECT_EQ(fore(d, 44, 5), 12);
  EXPECT_EQ(fore(d, 56, 5), 10);
  EXPECT_EQ(cells(d, 22, 6, 35), "2. JANE DOE" + std::string(11, ' ') + "   Page   333");
  EXPECT_EQ(cells(d, 22, 7, 35), std::string(35, ' '));  // the record without a name: its row stays blank
  // The nameless record's 800 points still hold third place, so LOW is numbered 4, not 3.
  EXPECT_EQ(cells(d, 22, 8, 35), "4. LOW" + std::string(16, ' ') + "   Jester  -5");
}

TEST(TopBoardScreen, AveragesEndInColumnFiftySixAndNumbersLineUp) {
  PanelDoor d;
  d.ctx.game.quitRequested = true;  // drawn without the wait, to read the panel as it stands
  std::string file;
  const int totals[] = {7000, 4200, 700, 70, 7};
  // The games are picked to give averages of 1000, 420, 700, 70 and 7, while the totals keep
  // falling, so the rows stay in this order.
  for (int t : totals) file += scoreBytes("P" + std::to_string(t), t, t == 7000 ? 7 : (t == 4200 ? 10 : 1));
  // Seventeen records in all, two more than the panel holds. The Q players tie at 0 and keep their
  // file order, so Q0 to Q9 fill rows 10 to 19 and Q10 and Q11 drop out.
  for (int i = 0; i < 12; ++i) file += scoreBytes("Q" + std::to_string(i), 0, 1);
  d.files.put("BHScores.dat", file);
  d.run(loadScoreTable);
  EXPECT_EQ(cells(d, 53, 5, 7), " 1,000 ");  // 7000 / 7: with its comma it runs over the frame
  // Up to three digits end in column 56, which leaves one blank before the frame.
  EXPECT_EQ(cells(d, 53, 6, 6), " 420 \xB3");
  EXPECT_EQ(cells(d, 53, 7, 6), " 700 \xB3");
  EXPECT_EQ(cells(d, 53, 8, 6), "  70 \xB3");
  EXPECT_EQ(cells(d, 53, 9, 6), "   7 \xB3");
  EXPECT_EQ(cells(d, 53, 19, 6), "   0 \xB3");
  // The ninth and tenth rows both have their full stop in column 23; the tens digit goes out to
  // column 21.
  EXPECT_EQ(cells(d, 21, 13, 4), " 9. ");
  EXPECT_EQ(cells(d, 21, 14, 4), "10. ");
  EXPECT_EQ(cells(d, 21, 19, 6), "15. Q9");
  EXPECT_EQ(cells(d, 21, 20, 3), "\xC4\xC4\xC4");  // only fifteen rows
  EXPECT_EQ(cells(d, 28, 22, 25), std::string(25, ' '));  // no prompt when the visit is ending
  EXPECT_EQ(d.keyboard.pending(), 2u);
}

TEST(TopBoardScreen, EnterPutsTheBoardAndCursorBack) {
  PanelDoor d;
  d.files.put("BHScores.dat", scoreBytes("JOHN SMITH", 640, 8));
  // Where the cursor must be once the panel has closed.
  d.ctx.keys.promptColumn = 34;
  d.ctx.keys.promptRow = 10;
  d.run(loadScoreTable);
  EXPECT_EQ(d.keyboard.pending(), 0u);
  EXPECT_EQ(cells(d, 18, 22, 38), std::string(38, ' '));
  // The slot box spans columns 20 to 28 and rows 1 to 5; the blank in column 29 shows that the
  // panel's wider top line is gone.
  EXPECT_EQ(cells(d, 20, 1, 10), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF ");  // an empty slot box again
  EXPECT_EQ(cells(d, 20, 5, 10), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9 ");
  EXPECT_EQ(d.ctx.game.cursorX, 34);
  EXPECT_EQ(d.ctx.game.cursorY, 10);
  EXPECT_EQ(d.ctx.records.playerTotal, 640);  // the record is read again
  EXPECT_EQ(d.ctx.keys.helpPage, 0);
}

TEST(TopBoardScreen, ThePromptPageRedrawsTheBottomRows) {
  PanelDoor d;
  d.files.put("BHScores.dat", scoreBytes("JOHN SMITH", 1, 1));
  d.run(loadScoreTable);
  // Loading the table leaves this redraw behind; it is called below, so an empty one has to stop
  // the test here.
  ASSERT_NE(d.ctx.trailingPages[2], nullptr);
  // Marks column 1 of the bottom rows, so that row 20 can only match if the page really draws over
  // it.
  for (int row = 20; row <= 24; ++row) d.console.putCell(1, row, Cell{'#', 7});
  d.run([](Context& ctx) {
    ctx.console().gotoXY(1, 20);
    ctx.trailingPages[2]();
  });
  EXPECT_EQ(d.row(20), "<H> Hall Of Kings  \xC0" + std::string(37, '\xC4') + "\xD9");
  // find counts from 0, so 27 is column 28, where the other tests look for the prompt.
  EXPECT_EQ(d.row(22).find("Press <ENTER> To Continue"), 27u);
}

// The 47 zero bytes are one whole empty record. Names go in as lower case and are expected in
// capitals on the panel; king 2 alone has an average with a comma, to test the alignment.
std::string elevenKingsAndAGap() {
  std::string file;
  for (int i = 1; i <= 11; ++i) file += hallBytes("king " + std::to_string(i), i == 2 ? "1,037" : "245");
  return file + std::string(47, '\0') + hallBytes("AFTER GAP", "9");
}

TEST(HallScreen, PanelListsEntriesInFileOrderUntilAnEmptySlot) {
  PanelDoor d;
  d.ctx.game.quitRequested = true;  // the board is then not drawn over the panel
  d.files.put("HofK.dat", elevenKingsAndAGap());
  d.run(showHall);
  EXPECT_EQ(cells(d, 27, 1, 30), " " + std::string(28, '\xC4') + " ");  // no corners
  EXPECT_EQ(fore(d, 28, 1), 9);
  expectFrameSidesAndBottom(d);
  EXPECT_EQ(cells(d, 22, 2, 35), "K\x03    K\x05   Hall of Kings   K\x06    K\x04");
  EXPECT_EQ(back(d, 30, 2), 7);
  EXPECT_EQ(cells(d, 22, 3, 35), std::string(35, '\xCD'));
  EXPECT_EQ(fore(d, 22, 3), 9);
  // Averages end in column 52.
  EXPECT_EQ(cells(d, 22, 5, 31), "1. KING 1" + std::string(19, ' ') + "245");
  // 9 characters, 17 blanks and 5 more make 31, the same as 9 + 19 + 3 in the row above, so both
  // averages end in column 52.
  EXPECT_EQ(cells(d, 22, 6, 31), "2. KING 2" + std::string(17, ' ') + "1,037");
  EXPECT_EQ(fore(d, 25, 6), 12);
  EXPECT_EQ(fore(d, 52, 6), 15);
  EXPECT_EQ(cells(d, 21, 14, 11), "10. KING 10");
  EXPECT_EQ(cells(d, 21, 15, 11), "11. KING 11");
  // Row 16 is the twelfth place: were the gap skipped over, AFTER GAP would move up to here.
  EXPECT_EQ(cells(d, 21, 16, 37), std::string(37, ' '));  // the gap ends the list
  // Unlike the Top 15, the Hall shows its prompt even when the visit is ending.
  EXPECT_EQ(cells(d, 28, 22, 25), "Press <ENTER> To Continue");
  EXPECT_EQ(d.ctx.game.cursorX, 24);
  EXPECT_EQ(d.ctx.game.cursorY, 5);
}

TEST(HallScreen, EnterPutsTheBoardBackAndTheCursorOnTheFirstSlot) {
  PanelDoor d;
  // A column other than 24, so that the check below proves the cursor was moved.
  d.ctx.game.cursorX = 44;
  d.files.put("HofK.dat", elevenKingsAndAGap());
  d.run(showHall);
  EXPECT_EQ(d.keyboard.pending(), 0u);
  EXPECT_EQ(cells(d, 18, 22, 38), std::string(38, ' '));
  EXPECT_EQ(cells(d, 20, 1, 10), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF ");
  EXPECT_EQ(d.ctx.game.cursorX, 24);
  EXPECT_EQ(d.ctx.game.cursorY, 5);
  // The Hall's lock file is gone once the panel has closed.
  EXPECT_FALSE(d.files.exists("HofK.daX"));
}

TEST(HallScreen, AnEmptyHallShowsAnEmptyPanel) {
  PanelDoor d;
  d.ctx.game.quitRequested = true;
  // One empty record: the file exists, so this is not the missing-file exit, but the list ends at
  // once without even a number.
  d.files.put("HofK.dat", std::string(47, '\0'));
  d.run(showHall);
  for (int row = 4; row <= 19; ++row) EXPECT_EQ(cells(d, 21, row, 37), std::string(37, ' ')) << row;
}

TEST(HallScreen, MissingFile) {
  PanelDoor d;
  EXPECT_EQ(d.run(showHall), 1);
  EXPECT_EQ(d.row(1), "HofK.Dat does not exist!  Exiting at Errorlevel 1!");
  // The exit comes before any wait for a key.
  EXPECT_EQ(d.keyboard.pending(), 2u);
}

}  // namespace
}  // namespace bh
