// Draws the playing screen through colour output, so the caller and the local
// console see the same: 16 slot boxes (columns 20-59, rows 1-20), the deck
// and the card in hand, the message rows 9 and 10, the key legend (rows
// 12-20), the rank panel (column 62, rows 2-11) and the score (rows 13-14).
#include "game/board_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "game/game_table.h"
#include "door/io/colour_output.h"
#include "door/io/text_format.h"
#include "game/deck.h"
#include "game/game_state.h"
#include "records/ranks.h"
#include "records/records_state.h"

namespace bh {

namespace {

// CP437 frame pieces; a box is 9 columns and a blank column wide.
constexpr std::string_view boxTop = "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF ";
constexpr std::string_view boxSide = "\xB3       \xB3 ";
// Has no trailing blank, unlike the two pieces above: drawBoxBottom writes it after switching the
// background to black, so the blue does not run into the gap between boxes.
constexpr std::string_view boxBottom = "`9\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9";
constexpr std::string_view deckBackLine = "`4\xE4\xEC\xE4\xEC\xE4\xEC\xE4";
constexpr std::string_view messageBlank = "                   ";  // 19

constexpr int blue = 1, red = 4, lightGrey = 7, black = 0;
// Left columns of the boxes. A slot's cursor position lies four to the right of and four below its
// box corner: the box at (20, 1) has cursor position (24, 5).
constexpr std::array<int, 4> boxColumns{20, 30, 40, 50};
constexpr std::array<int, 4> boxRows{1, 6, 11, 16};

constexpr std::array<std::string_view, 9> legendLines{
    "`#<`05`#>`! Move or Mark", "`#<`02`#>`! Down Arrow",   "`#<`04`#>`! Left Arrow",
    "`#<`06`#>`! Right Arrow",  "`#<`08`#>`! Up Arrow",     "`#<`0Q`#>`! Quit",
    "`#<`0I`#>`! Instructions", "`#<`0S`#>`! Scoreboard",   "`#<`0H`#>`! Hall Of Kings",
};
constexpr int legendRow = 12;

struct Suit {
  std::string_view colourCode;
  char sign;
};
// Indexed by suitOf, so the order has to stay hearts, diamonds, clubs, spades; the signs are the
// CP437 symbols for them.
constexpr std::array<Suit, 4> suits{{{"`4", '\x03'}, {"`4", '\x04'}, {"`*", '\x05'}, {"`*", '\x06'}}};

struct FaceCard {
  char letter;
  std::string_view upperLabel, lowerLabel;
};
constexpr std::array<FaceCard, 3> faceCards{{
    {'J', " Jack  ", "  Jack "},
    {'Q', " Queen ", " Queen "},
    {'K', " King  ", "  King "},
}};
constexpr std::string_view blankLabel = "`4       ";

const FaceCard* faceCardFor(char letter) {
  for (const FaceCard& f : faceCards) {
    if (f.letter == letter) return &f;
  }
  return nullptr;
}

void drawBoxBottom(GameTable& table) {
  setBack(table.screen, blue);
  codedWrite(table.screen, boxBottom);
  setBack(table.screen, black);
  doorWrite(table.screen, " ");
}

void drawFaceLabels(GameTable& table, int x, int y) {
  const FaceCard* face = faceCardFor(table.game.faceLetter);
  writeAt(table, x - 3, y - 3, face ? face->upperLabel : blankLabel);
  writeAt(table, x - 3, y - 2, face ? face->lowerLabel : blankLabel);
}

// Pads the card text to the seven columns inside the box: "10" and its sign take three and need
// four blanks, other cards take two and need five. The answer is right only after drawCardText has
// set tenShown.
std::string_view cornerGap(const GameTable& table) { return table.game.tenShown ? "    " : "     "; }

}  // namespace

void writeAt(GameTable& table, int column, int row, std::string_view codedText) {
  doorGoto(table.screen, column, row);
  codedWrite(table.screen, codedText);
}

void drawMainScreen(GameTable& table) {
  doorClearScreen(table.screen);
  doorGoto(table.screen, 1, legendRow);
  for (std::string_view line : legendLines) codedWriteLine(table.screen, line);
  doorGoto(table.screen, 1, 22);
  drawBoardBoxes(table);
  drawRankPanel(table);
}

// Clearing legendDimmed lets the next placement dim the legend again; the letters themselves are
// not relit here.
void drawBoardBoxes(GameTable& table) {
  codedWrite(table.screen, "`9");
  for (int row : boxRows) {
    for (int column : boxColumns) drawSlotBox(table, column, row);
  }
  table.game.legendDimmed = false;
}

void drawSlotBox(GameTable& table, int x, int y) {
  codedWrite(table.screen, "`9");
  writeAt(table, x, y, boxTop);
  for (int r = 1; r <= 3; ++r) writeAt(table, x, y + r, boxSide);
  doorGoto(table.screen, x, y + 4);
  drawBoxBottom(table);
}

// Works out the corner text and leaves faceLetter and tenShown behind for drawFaceLabels and
// cornerGap. Code 37 gives suit 36 / 13 = 2 and value 37 - 26 = 11, a Jack of clubs. The
// background stays light grey, and the caller has to set it back. A code outside 1 to 52 writes
// nothing.
void drawCardText(GameTable& table) {
  GameState& game = table.game;
  int code = game.deck[game.currentCard];
  if (code < 1 || code > deckSize) return;
  int value = faceValue(code);
  const Suit& suit = suits[suitOf(code)];
  std::string text;
  if (value == 1) {
    game.faceLetter = 'A';
    text = "A";
  } else if (value > 10) {
    game.faceLetter = faceCards[value - 11].letter;
    text = std::string(1, game.faceLetter);
  } else {
    if (value == 10) game.tenShown = true;
    text = std::to_string(value);
  }
  setBack(table.screen, lightGrey);
  codedWrite(table.screen, std::string(suit.colourCode) + text + suit.sign);
}

void drawCardFace(GameTable& table, int x, int y) {
  // drawCardText does not touch faceLetter for 2 to 10, so without this reset a number card would
  // show the labels of an earlier face card.
  table.game.faceLetter = ' ';
  doorGoto(table.screen, x - 3, y - 4);
  drawCardText(table);
  doorWrite(table.screen, cornerGap(table));
  drawFaceLabels(table, x, y);
  doorGoto(table.screen, x - 3, y - 1);
  // The lower corner is right-aligned, so the gap comes first. It still reads the tenShown set by
  // the first drawCardText, which is why the flag is cleared only at the end.
  doorWrite(table.screen, cornerGap(table));
  drawCardText(table);
  table.game.tenShown = false;
  setBack(table.screen, black);
}

void drawDeckBack(GameTable& table) {
  doorGoto(table.screen, 1, 2);
  setBack(table.screen, lightGrey);
  for (int i = 0; i < 4; ++i) codedWriteLine(table.screen, deckBackLine);
  setBack(table.screen, black);
}

void drawCardsLeft(GameTable& table) {
  // With currentCard at 1 this shows 51. The trailing blank wipes the letter left over when the
  // number drops from 10 to 9.
  writeAt(table, 3, 7, "`@" + intToText(deckSize - table.game.currentCard) + " Cards Left ");
}

void clearHand(GameTable& table) {
  for (int row = 2; row <= 5; ++row) {
    doorGoto(table.screen, 10, row);
    doorWrite(table.screen, "       ");
  }
}

void drawCursorBar(GameTable& table) { drawCursorBarAt(table, table.game.cursorX, table.game.cursorY); }

void drawCursorBarAt(GameTable& table, int x, int y) {
  doorGoto(table.screen, x - 4, y);
  setBack(table.screen, red);
  codedWrite(table.screen, boxBottom);
  doorGoto(table.screen, x, y);
  setBack(table.screen, black);
}

void eraseCursorBar(GameTable& table) {
  const GameState& game = table.game;
  setBack(table.screen, blue);
  writeAt(table, game.cursorX - 4, game.cursorY, boxBottom);
  setBack(table.screen, black);
}

void drawRankPanel(GameTable& table) {
  table.game.currentRank = static_cast<std::int16_t>(rankOf(table.records.playerTotal));
  for (int k = 1; k <= 10; ++k) {
    std::string line = k == table.game.currentRank ? "`@" : "`#";
    line += rankNames[k];
    writeAt(table, 62, k + 1, line);
  }
  drawScorePanel(table);
}

void drawScorePanel(GameTable& table) {
  writeAt(table, 62, 13, "`$Current Score");
  doorGoto(table.screen, 60, 14);
  doorWrite(table.screen, "                     ");  // 21
  writeAt(table, 60, 14, centreText("`0" + intToText(table.records.playerTotal), 18));
}

void clearMessageField(GameTable& table) { codedWrite(table.screen, messageBlank); }

void clearMessageRow(GameTable& table, int row) {
  doorGoto(table.screen, 1, row);
  clearMessageField(table);
}

void clearMessageRows(GameTable& table) {
  clearMessageRow(table, 9);
  clearMessageRow(table, 10);
}

// Marks I, S and H as off, since fillPhase ignores them after the first placement. Only the first
// write sets a colour and the other two letters keep it, so the order matters.
void dimLegend(GameTable& table) {
  writeAt(table, 2, 18, "`7I");
  writeAt(table, 2, 19, "S");
  writeAt(table, 2, 20, "H");
  table.game.legendDimmed = true;
}

void relightLegend(GameTable& table) {
  writeAt(table, 2, 18, "`0I");
  writeAt(table, 2, 19, "S");
  writeAt(table, 2, 20, "H");
}

// The boxes come back empty; cards are not redrawn. The two fields of 19 blank columns 18 to 55 of
// row 22.
void putBoardBack(GameTable& table) {
  drawBoardBoxes(table);
  doorGoto(table.screen, 18, 22);
  clearMessageField(table);
  clearMessageField(table);
}

void redrawBoardBottom(GameTable& table) {
  // Shows 19 columns, so the four bottoms that follow, ten columns each with their blank, start at
  // column 20 where the boxes stand.
  codedWrite(table.screen, "`#<`0H`#>`! Hall Of Kings  ");
  for (std::size_t i = 0; i < boxColumns.size(); ++i) drawBoxBottom(table);
}

}  // namespace bh
