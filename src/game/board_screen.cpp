// Draws the playing screen through colour output, so the caller and the local
// console see the same: 16 slot boxes (columns 20-59, rows 1-20), the deck
// and the card in hand, the message rows 9 and 10, the key legend (rows
// 12-20), the rank panel (column 62, rows 2-11) and the score (rows 13-14).
#include "game/board_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "context.h"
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
constexpr std::string_view boxBottom = "`9\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9";
constexpr std::string_view deckBackLine = "`4\xE4\xEC\xE4\xEC\xE4\xEC\xE4";
constexpr std::string_view messageBlank = "                   ";  // 19

constexpr int blue = 1, red = 4, lightGrey = 7, black = 0;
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

void drawBoxBottom(Context& ctx) {
  setBack(ctx.screen, blue);
  codedWrite(ctx.screen, boxBottom);
  setBack(ctx.screen, black);
  doorWrite(ctx.screen, " ");
}

void drawFaceLabels(Context& ctx, int x, int y) {
  const FaceCard* face = faceCardFor(ctx.game.faceLetter);
  writeAt(ctx, x - 3, y - 3, face ? face->upperLabel : blankLabel);
  writeAt(ctx, x - 3, y - 2, face ? face->lowerLabel : blankLabel);
}

std::string_view cornerGap(const Context& ctx) { return ctx.game.tenShown ? "    " : "     "; }

}  // namespace

void writeAt(Context& ctx, int column, int row, std::string_view codedText) {
  doorGoto(ctx.screen, column, row);
  codedWrite(ctx.screen, codedText);
}

void drawMainScreen(Context& ctx) {
  doorClearScreen(ctx.screen);
  doorGoto(ctx.screen, 1, legendRow);
  for (std::string_view line : legendLines) codedWriteLine(ctx.screen, line);
  doorGoto(ctx.screen, 1, 22);
  drawBoardBoxes(ctx);
  drawRankPanel(ctx);
}

void drawBoardBoxes(Context& ctx) {
  codedWrite(ctx.screen, "`9");
  for (int row : boxRows) {
    for (int column : boxColumns) drawSlotBox(ctx, column, row);
  }
  ctx.game.legendDimmed = false;
}

void drawSlotBox(Context& ctx, int x, int y) {
  codedWrite(ctx.screen, "`9");
  writeAt(ctx, x, y, boxTop);
  for (int r = 1; r <= 3; ++r) writeAt(ctx, x, y + r, boxSide);
  doorGoto(ctx.screen, x, y + 4);
  drawBoxBottom(ctx);
}

void drawCardText(Context& ctx) {
  GameState& game = ctx.game;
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
  setBack(ctx.screen, lightGrey);
  codedWrite(ctx.screen, std::string(suit.colourCode) + text + suit.sign);
}

void drawCardFace(Context& ctx, int x, int y) {
  ctx.game.faceLetter = ' ';
  doorGoto(ctx.screen, x - 3, y - 4);
  drawCardText(ctx);
  doorWrite(ctx.screen, cornerGap(ctx));
  drawFaceLabels(ctx, x, y);
  doorGoto(ctx.screen, x - 3, y - 1);
  doorWrite(ctx.screen, cornerGap(ctx));
  drawCardText(ctx);
  ctx.game.tenShown = false;
  setBack(ctx.screen, black);
}

void drawDeckBack(Context& ctx) {
  doorGoto(ctx.screen, 1, 2);
  setBack(ctx.screen, lightGrey);
  for (int i = 0; i < 4; ++i) codedWriteLine(ctx.screen, deckBackLine);
  setBack(ctx.screen, black);
}

void drawCardsLeft(Context& ctx) {
  writeAt(ctx, 3, 7, "`@" + intToText(deckSize - ctx.game.currentCard) + " Cards Left ");
}

void clearHand(Context& ctx) {
  for (int row = 2; row <= 5; ++row) {
    doorGoto(ctx.screen, 10, row);
    doorWrite(ctx.screen, "       ");
  }
}

void drawCursorBar(Context& ctx) { drawCursorBarAt(ctx, ctx.game.cursorX, ctx.game.cursorY); }

void drawCursorBarAt(Context& ctx, int x, int y) {
  doorGoto(ctx.screen, x - 4, y);
  setBack(ctx.screen, red);
  codedWrite(ctx.screen, boxBottom);
  doorGoto(ctx.screen, x, y);
  setBack(ctx.screen, black);
}

void eraseCursorBar(Context& ctx) {
  const GameState& game = ctx.game;
  setBack(ctx.screen, blue);
  writeAt(ctx, game.cursorX - 4, game.cursorY, boxBottom);
  setBack(ctx.screen, black);
}

void drawRankPanel(Context& ctx) {
  ctx.game.currentRank = static_cast<std::int16_t>(rankOf(ctx.records.playerTotal));
  for (int k = 1; k <= 10; ++k) {
    std::string line = k == ctx.game.currentRank ? "`@" : "`#";
    line += rankNames[k];
    writeAt(ctx, 62, k + 1, line);
  }
  drawScorePanel(ctx);
}

void drawScorePanel(Context& ctx) {
  writeAt(ctx, 62, 13, "`$Current Score");
  doorGoto(ctx.screen, 60, 14);
  doorWrite(ctx.screen, "                     ");  // 21
  writeAt(ctx, 60, 14, centreText("`0" + intToText(ctx.records.playerTotal), 18));
}

void clearMessageField(Context& ctx) { codedWrite(ctx.screen, messageBlank); }

void clearMessageRow(Context& ctx, int row) {
  doorGoto(ctx.screen, 1, row);
  clearMessageField(ctx);
}

void clearMessageRows(Context& ctx) {
  clearMessageRow(ctx, 9);
  clearMessageRow(ctx, 10);
}

void dimLegend(Context& ctx) {
  writeAt(ctx, 2, 18, "`7I");
  writeAt(ctx, 2, 19, "S");
  writeAt(ctx, 2, 20, "H");
  ctx.game.legendDimmed = true;
}

void relightLegend(Context& ctx) {
  writeAt(ctx, 2, 18, "`0I");
  writeAt(ctx, 2, 19, "S");
  writeAt(ctx, 2, 20, "H");
}

namespace {

bool quitting(Context& ctx) { return ctx.game.quitRequested; }

void putBoardBack(Context& ctx) {
  drawBoardBoxes(ctx);
  doorGoto(ctx.screen, 18, 22);
  clearMessageField(ctx);
  clearMessageField(ctx);
}

void placeCursor(Context& ctx, int column, int row) {
  ctx.game.cursorX = static_cast<std::int16_t>(column);
  ctx.game.cursorY = static_cast<std::int16_t>(row);
}

}  // namespace

void lendBoardToPanels(Context& ctx) {
  ctx.records.board = {[&ctx] { return quitting(ctx); }, [&ctx] { putBoardBack(ctx); },
                       [&ctx](int column, int row) { placeCursor(ctx, column, row); }};
}

void redrawBoardBottom(Context& ctx) {
  codedWrite(ctx.screen, "`#<`0H`#>`! Hall Of Kings  ");
  for (std::size_t i = 0; i < boxColumns.size(); ++i) drawBoxBottom(ctx);
}

}  // namespace bh
