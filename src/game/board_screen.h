// The playing screen: slot boxes, card faces, deck, legend and side panels.
// Positions are cursor positions of the board (a slot's bottom border, see
// deck.h) unless a routine says otherwise.
#pragma once

#include <string_view>

namespace bh {

struct Context;

void drawMainScreen(Context& ctx);
// Colour-coded text at (column, row).
void writeAt(Context& ctx, int column, int row, std::string_view codedText);
void drawBoardBoxes(Context& ctx);
// (x, y) is the box's top left corner.
void drawSlotBox(Context& ctx, int x, int y);
// The card in hand (deck[currentCard]) with its face's top left at (x - 3, y - 4).
void drawCardFace(Context& ctx, int x, int y);
// At the cursor: background 7, the suit's colour, card text and suit sign.
void drawCardText(Context& ctx);
void drawDeckBack(Context& ctx);
void drawCardsLeft(Context& ctx);
// Empties the hand position (columns 10 to 16, rows 2 to 5).
void clearHand(Context& ctx);
void drawCursorBar(Context& ctx);
// The red bar under the box whose bottom row is y, x its cursor column; the
// screen cursor is left at (x, y).
void drawCursorBarAt(Context& ctx, int x, int y);
void eraseCursorBar(Context& ctx);
void drawRankPanel(Context& ctx);
void drawScorePanel(Context& ctx);
// 19 spaces at the cursor.
void clearMessageField(Context& ctx);
void clearMessageRows(Context& ctx);
// 19 spaces at column 1 of row 9 or 10.
void clearMessageRow(Context& ctx, int row);
void dimLegend(Context& ctx);
void relightLegend(Context& ctx);
// Row 20 again from the cursor (a chat leaves it at column 1): the last legend
// line and the bottom edges of the four bottom boxes.
void redrawBoardBottom(Context& ctx);
// Lends the board to the records' panels drawn over it (BoardUnderPanels).
void lendBoardToPanels(Context& ctx);

}  // namespace bh
