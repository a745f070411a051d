#include "records/panel_frame.h"

#include "context.h"
#include "door/io/colour_output.h"
#include "door/io/key_input.h"
#include "door/io/text_format.h"
#include "records/records_state.h"

namespace bh {

namespace {

constexpr int panelLeft = 20;
constexpr int boardPromptPage = 2;

std::string panelBottom() {
  return std::string(1, boxBottomLeft) + repeated(boxHorizontal, panelInnerWidth) + boxBottomRight;
}

// Drawn again by the prompt after a sysop chat has covered rows 20 to 24.
void redrawBoardPrompt(Context& ctx) {
  codedWriteLine(ctx.screen, "`#<`0H`#>`! Hall Of Kings  `9" + panelBottom());
  codedWriteLine(ctx.screen, "");
  codedWrite(ctx.screen, centreText("`$Press <ENTER> To Continue", 80));
}

}  // namespace

void drawPanelSide(Context& ctx) {
  codedWrite(ctx.screen, "\xB3" + std::string(37, ' ') + "\xB3");
}

bool visitEnding(Context& ctx) {
  const BoardUnderPanels& board = ctx.records.board;
  return board.visitEnding && board.visitEnding(ctx);
}

void placeBoardCursor(Context& ctx, int column, int row) {
  if (ctx.records.board.placeCursor) ctx.records.board.placeCursor(ctx, column, row);
}

void drawPanelSidesAndBottom(Context& ctx) {
  for (int row = 2; row <= 19; ++row) {
    doorGoto(ctx.screen, panelLeft, row);
    drawPanelSide(ctx);
  }
  doorGoto(ctx.screen, panelLeft, 20);
  doorWrite(ctx.screen, panelBottom());
}

void drawPanelTitleBand(Context& ctx, std::string_view codedTitle, std::string_view lineColour) {
  doorGoto(ctx.screen, 22, 2);
  setBack(ctx.screen, 7);
  codedWrite(ctx.screen, codedTitle);
  setBack(ctx.screen, 0);
  doorGoto(ctx.screen, 22, 3);
  codedWrite(ctx.screen, std::string(lineColour) + repeated(boxDouble, 35));
}

void waitOverBoard(Context& ctx) {
  doorGoto(ctx.screen, 28, 22);
  codedWrite(ctx.screen, "`$Press <ENTER> To Continue");
  ctx.trailingPages[boardPromptPage] = [&ctx] { redrawBoardPrompt(ctx); };
  ctx.keys.helpPage = boardPromptPage;
  hotKey(ctx.keyWait, keySet("\r"));
  if (visitEnding(ctx)) return;
  if (ctx.records.board.putBack) ctx.records.board.putBack(ctx);
}

}  // namespace bh
