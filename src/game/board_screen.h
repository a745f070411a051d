// The playing screen: slot boxes, card faces, deck, legend and side panels.
// Positions are cursor positions of the board (a slot's bottom border, see
// deck.h) unless a routine says otherwise.
#pragma once

#include <string_view>

namespace bh {

struct GameTable;

void drawMainScreen(GameTable& table);
// Colour-coded text at (column, row).
void writeAt(GameTable& table, int column, int row, std::string_view codedText);
void drawBoardBoxes(GameTable& table);
// (x, y) is the box's top left corner.
void drawSlotBox(GameTable& table, int x, int y);
// The card in hand (deck[currentCard]) with its face's top left at (x - 3, y - 4).
void drawCardFace(GameTable& table, int x, int y);
// At the cursor: background 7, the suit's colour, card text and suit sign.
void drawCardText(GameTable& table);
void drawDeckBack(GameTable& table);
void drawCardsLeft(GameTable& table);
// Empties the hand position (columns 10 to 16, rows 2 to 5).
void clearHand(GameTable& table);
void drawCursorBar(GameTable& table);
// The red bar under the box whose bottom row is y, x its cursor column; the
// screen cursor is left at (x, y).
void drawCursorBarAt(GameTable& table, int x, int y);
void eraseCursorBar(GameTable& table);
void drawRankPanel(GameTable& table);
void drawScorePanel(GameTable& table);
// 19 spaces at the cursor.
void clearMessageField(GameTable& table);
void clearMessageRows(GameTable& table);
// 19 spaces at column 1 of row 9 or 10.
void clearMessageRow(GameTable& table, int row);
void dimLegend(GameTable& table);
void relightLegend(GameTable& table);
// Row 20 again from the cursor (a chat leaves it at column 1): the last legend
// line and the bottom edges of the four bottom boxes.
void redrawBoardBottom(GameTable& table);
// The board's boxes and message field drawn again over a closed panel of the
// records (BoardUnderPanels).
void putBoardBack(GameTable& table);

}  // namespace bh
