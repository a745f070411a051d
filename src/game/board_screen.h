// The playing screen: slot boxes, card faces, deck, legend and side panels.
#pragma once

namespace bh {

struct Context;

void drawMainScreen(Context& ctx);
void drawBoardBoxes(Context& ctx);
void drawSlotBox(Context& ctx, int x, int y);
void drawCardFace(Context& ctx, int x, int y);
void drawDeckBack(Context& ctx);
void drawCardsLeft(Context& ctx);
void drawCursorBar(Context& ctx);
void eraseCursorBar(Context& ctx);
void drawRankPanel(Context& ctx);
void drawScorePanel(Context& ctx);
void clearMessageField(Context& ctx);
void clearMessageRows(Context& ctx);
void drawPanelSide(Context& ctx);
void dimLegend(Context& ctx);
void relightLegend(Context& ctx);

}  // namespace bh
