/*
 * Draws the board, cards and panels on a test door, then compares the local console or the bytes
 * sent to the caller with golden files or exact strings. drawCardFace is given only a position:
 * the card comes from the game state, so its code must be in the deck at currentCard before the
 * call. The tests of the caller's bytes turn local mode off, while the fixture turns it on.
 */
#include "game/board_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "door/io/colour_output.h"
#include "platform/links/utf8_codec.h"
#include "game/cursor_moves.h"
#include "game/golden_screen.h"
#include "records/panel_frame.h"
#include "support/test_door.h"

namespace bh {
namespace {

// The codes run 13 to a suit with the ace first: 10 is the ten of the first suit, 25 = 13 + 12 the
// queen of the second, 27 = 26 + 1 the ace of the third and 52 = 39 + 13 the king of the fourth.
constexpr int kingOfSpades = 52, tenOfHearts = 10, aceOfClubs = 27, queenOfDiamonds = 25;

struct BoardScreen : ::testing::Test {
  TestDoor d;
  // Refers into d, so it has to stay declared after it.
  Context& ctx = d.ctx;
  BoardScreen() {
    ctx.door.localMode = true;
    d.console.setWindow(1, 1, 80, 24);
  }
  // Writes over the slot of the current card. Unless a test moves currentCard, each placeAt reuses
  // that one slot, and the cards drawn earlier remain only on the screen.
  void inHand(int code) { ctx.game.deck[ctx.game.currentCard] = static_cast<std::int16_t>(code); }
  void placeAt(int code, int x, int y) {
    inHand(code);
    drawCardFace(ctx.table, x, y);
  }
};

TEST_F(BoardScreen, MainScreenWithTheFirstCardInHand) {
  drawMainScreen(ctx.table);
  drawDeckBack(ctx.table);
  ctx.game.currentCard = 1;
  inHand(kingOfSpades);
  drawCardFace(ctx.table, 13, 6);
  drawCardsLeft(ctx.table);
  drawCursorBar(ctx.table);
  EXPECT_TRUE(golden::matchesGolden(d.console, "main_screen"));
  EXPECT_FALSE(ctx.game.legendDimmed);
  EXPECT_EQ(ctx.game.currentRank, 10);
}

// The bytes of the same first screen as a caller gets them: a CP437
// caller's exactly as the door writes them, a UTF-8 caller's with every
// glyph in UTF-8 and every reset saying light grey on black. Kept as golden
// files (BH_UPDATE_GOLDEN=1 writes them).
TEST(BoardScreenBytes, TheFirstScreenForACp437AndAUtf8Caller) {
  // A door of its own instead of the fixture's, since this test needs the bytes that go out on the
  // serial side.
  TestDoor d;
  Context& ctx = d.ctx;
  ctx.door.localMode = false;
  d.console.setWindow(1, 1, 80, 24);
  drawMainScreen(ctx.table);
  drawDeckBack(ctx.table);
  ctx.game.currentCard = 1;
  ctx.game.deck[1] = kingOfSpades;
  drawCardFace(ctx.table, 13, 6);
  drawCardsLeft(ctx.table);
  drawCursorBar(ctx.table);
  std::string utf8;
  Utf8Codec codec;
  // The UTF-8 text is made from the very bytes the CP437 caller was sent, so both golden files
  // describe one and the same drawing.
  codec.encode(d.serial.sent, utf8);
  const auto dir = golden::goldenDir();
  const char* update = std::getenv("BH_UPDATE_GOLDEN");
  const std::pair<const char*, const std::string*> files[] = {{"main_screen.cp437.ans", &d.serial.sent},
                                                              {"main_screen.utf8.ans", &utf8}};
  for (const auto& [name, bytes] : files) {
    // In update mode a file is written and not compared, so such a run proves nothing about the
    // bytes themselves; the check for resets below still runs.
    if (update != nullptr && std::string_view(update) == "1") {
      std::ofstream(dir / name, std::ios::binary) << *bytes;
      continue;
    }
    EXPECT_EQ(*bytes, golden::readFile(dir / name)) << name;
  }
  EXPECT_EQ(utf8.find("\x1b[0m"), std::string::npos) << "no reset leaves a UTF-8 caller's own colours";
}

TEST_F(BoardScreen, PlacedTenAceAndFaceCard) {
  drawBoardBoxes(ctx.table);
  placeAt(aceOfClubs, 24, 5);
  placeAt(queenOfDiamonds, 34, 5);
  placeAt(tenOfHearts, 34, 10);
  placeAt(kingOfSpades, 54, 20);
  EXPECT_TRUE(golden::matchesGolden(d.console, "placed_cards"));
  // The ten is drawn third and a king after it, so this reads the flag as the last card leaves it.
  EXPECT_FALSE(ctx.game.tenShown);
}

TEST(RankPanel, HighlightsTheRankOfTheTotal) {
  struct Case {
    std::int32_t total;
    const char* golden;
    int rank;
  };
  // 10000 reaches the top rank exactly and 12345 stays in it, so rank 1 has no upper end within
  // these cases.
  for (const Case& c : {Case{0, "rank_panel_0", 10}, Case{12345, "rank_panel_12345", 1},
                        Case{10000, "rank_panel_10000", 1}}) {
    TestDoor d;
    d.ctx.door.localMode = true;
    d.ctx.records.playerTotal = c.total;
    drawRankPanel(d.ctx.table);
    EXPECT_EQ(d.ctx.game.currentRank, c.rank) << c.total;
    EXPECT_TRUE(golden::matchesGolden(d.console, c.golden));
  }
}

TEST_F(BoardScreen, CardsLeftWipesTheSecondDigit) {
  ctx.game.currentCard = 1;
  drawCardsLeft(ctx.table);
  EXPECT_EQ(d.console.rowText(7).substr(0, 17), "  51 Cards Left  ");
  // The count is 52 less currentCard, here 52 - 43 = 9. The text is then one character shorter
  // than with 51, and needs one more blank behind it to wipe the last letter of the longer text.
  ctx.game.currentCard = 43;
  drawCardsLeft(ctx.table);
  EXPECT_EQ(d.console.rowText(7).substr(0, 17), "  9 Cards Left   ");
  ctx.game.currentCard = 52;
  drawCardsLeft(ctx.table);
  EXPECT_EQ(d.console.rowText(7).substr(0, 17), "  0 Cards Left   ");
}

TEST_F(BoardScreen, LegendDimsAndLightsAgain) {
  drawMainScreen(ctx.table);
  dimLegend(ctx.table);
  EXPECT_TRUE(ctx.game.legendDimmed);
  for (int row = 18; row <= 20; ++row) EXPECT_EQ(d.console.cell(2, row).attr, 0x07) << row;
  EXPECT_EQ(d.console.cell(2, 17).attr, 0x0A);  // Q stays lit
  relightLegend(ctx.table);
  for (int row = 18; row <= 20; ++row) EXPECT_EQ(d.console.cell(2, row).attr, 0x0A) << row;
  // Reads the letters back from column 2, so relighting must bring back the same text and not just
  // its colour.
  std::string letters;
  for (int row = 18; row <= 20; ++row) letters += static_cast<char>(d.console.cell(2, row).ch);
  EXPECT_EQ(letters, "ISH");
}

TEST_F(BoardScreen, ClearingAndPanelSideRows) {
  doorGoto(ctx.screen, 1, 9);
  codedWrite(ctx.screen, "`@Card Already There!");
  doorGoto(ctx.screen, 1, 10);
  codedWrite(ctx.screen, "`@  No More Pairs");
  clearMessageRows(ctx.table);
  EXPECT_EQ(d.console.rowText(9), std::string(80, ' '));
  EXPECT_EQ(d.console.rowText(10), std::string(80, ' '));

  // drawPanelSide starts from the cursor: the first bar lands in column 21 and the second in
  // column 21 + 38 = 59.
  doorGoto(ctx.screen, 21, 5);
  drawPanelSide(ctx.screen);
  EXPECT_EQ(d.console.rowText(5), std::string(20, ' ') + "\xB3" + std::string(37, ' ') + "\xB3" +
                                      std::string(21, ' '));
}

// The caller's bytes when the cursor steps from slot 1 to slot 2: the old bar
// goes back to blue, then the new one turns red, with no colour sent twice.
TEST_F(BoardScreen, OneCursorMoveSendsTheseBytes) {
  ctx.door.localMode = false;
  drawBoardBoxes(ctx.table);
  drawCursorBar(ctx.table);
  // Drops the bytes of the board and the first bar. The door still remembers the colours it sent,
  // which is why the move below need not name the foreground again.
  d.serial.sent.clear();

  moveCursor(ctx.table, '6');
  drawCursorBar(ctx.table);

  // The bar is nine cells wide, so slot 1 covers columns 20 to 28 and slot 2 columns 30 to 38.
  // Afterwards the cursor rests at column 34, the middle of the new bar.
  const std::string bar = "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9";
  EXPECT_EQ(d.serial.sent, "\x1b[44m\x1b[5;20f" + bar + "\x1b[40m" +  // slot 1 back to blue
                               "\x1b[5;30f\x1b[41m" + bar + "\x1b[5;34f\x1b[40m");
  EXPECT_EQ(d.console.cell(20, 5).attr, 0x19);
  EXPECT_EQ(d.console.cell(30, 5).attr, 0x49);
  EXPECT_EQ(d.console.cell(38, 5).attr, 0x49);
  EXPECT_EQ(d.console.cursorColumn(), 34);
  EXPECT_EQ(d.console.cursorRow(), 5);
}

}  // namespace
}  // namespace bh
