/*
 * Draws the frame, title band and ENTER prompt of a panel laid over the game board, and gives the
 * board back afterwards. The frame and title are drawn first and waitOverBoard is called last,
 * once the panel is filled. The board is reached through optional callbacks, so an unset one is
 * skipped, and an unset visitEnding counts as false.
 */
#include "records/panel_frame.h"

#include "door/io/colour_output.h"
#include "door/io/key_input.h"
#include "door/io/key_wait.h"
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
void redrawBoardPrompt(Screen& screen) {
  codedWriteLine(screen, "`#<`0H`#>`! Hall Of Kings  `9" + panelBottom());
  codedWriteLine(screen, "");
  codedWrite(screen, centreText("`$Press <ENTER> To Continue", 80));
}

}  // namespace

void drawPanelSide(Screen& screen) {
  // The 37 spaces must match panelInnerWidth, or the right edge, in column 58, no longer meets the
  // bottom corner.
  codedWrite(screen, "\xB3" + std::string(37, ' ') + "\xB3");
}

bool visitEnding(const BoardUnderPanels& board) { return board.visitEnding && board.visitEnding(); }

void placeBoardCursor(const BoardUnderPanels& board, int column, int row) {
  if (board.placeCursor) board.placeCursor(column, row);
}

void drawPanelSidesAndBottom(Screen& screen) {
  for (int row = 2; row <= 19; ++row) {
    doorGoto(screen, panelLeft, row);
    drawPanelSide(screen);
  }
  doorGoto(screen, panelLeft, 20);
  doorWrite(screen, panelBottom());
}

void drawPanelTitleBand(Screen& screen, std::string_view codedTitle, std::string_view lineColour) {
  doorGoto(screen, 22, 2);
  setBack(screen, 7);
  codedWrite(screen, codedTitle);
  setBack(screen, 0);
  doorGoto(screen, 22, 3);
  // The line fills columns 22 to 56, leaving one blank column inside each edge.
  codedWrite(screen, std::string(lineColour) + repeated(boxDouble, 35));
}

void waitOverBoard(KeyWait& wait, const BoardUnderPanels& board) {
  doorGoto(wait.screen, 28, 22);
  codedWrite(wait.screen, "`$Press <ENTER> To Continue");
  // The page is registered before hotKey so that it can be redrawn during the wait. It stays
  // registered after the return and refers to the screen, which must outlive it.
  wait.trailingPages[boardPromptPage] = [&screen = wait.screen] { redrawBoardPrompt(screen); };
  wait.keys.helpPage = boardPromptPage;
  hotKey(wait, keySet("\r"));
  if (visitEnding(board)) return;
  if (board.putBack) board.putBack();
}

}  // namespace bh
