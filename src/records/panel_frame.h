// Pieces the Top 15 and Hall of Kings panels share: box characters, the side
// frame over the board, and the ENTER prompt with the page it redraws after a
// sysop chat.
#pragma once

#include <string>
#include <string_view>

namespace bh {

struct BoardUnderPanels;
struct KeyWait;
struct LinkOptions;
struct PlayerRecords;
struct Screen;

// The handle the Top 15 and Hall of Kings panels take in place of the whole
// run: the player's records (the panels read the shared files, and the Top
// 15 reads his record again once closed), the key wait their ENTER prompt
// waits through (with the screen they are drawn on), and the link's options
// the names they show are cleaned for. Each member refers to what owns it.
struct RecordPanels {
  PlayerRecords& player;
  KeyWait& wait;
  const LinkOptions& link;
};

// CP437 box characters.
inline constexpr char boxTopLeft = '\xDA', boxTopRight = '\xBF', boxBottomLeft = '\xC0',
                      boxBottomRight = '\xD9', boxHorizontal = '\xC4', boxDouble = '\xCD';
inline constexpr int panelInnerWidth = 37;

inline std::string repeated(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// One row of the side frame: the two edges with the panel's width between.
void drawPanelSide(Screen& screen);
// Rows 2-19 of the side frame and the bottom edge on row 20.
void drawPanelSidesAndBottom(Screen& screen);
// The panel's title band: the title (colour codes and all) on light grey on
// row 2, and under it on row 3 a double line in lineColour (a colour code).
void drawPanelTitleBand(Screen& screen, std::string_view codedTitle, std::string_view lineColour);
// "Press <ENTER> To Continue" at row 22, the wait for ENTER, and the board
// put back (unless the visit is ending).
void waitOverBoard(KeyWait& wait, const BoardUnderPanels& board);
// What the game lent the panels (see BoardUnderPanels), asked safely.
bool visitEnding(const BoardUnderPanels& board);
void placeBoardCursor(const BoardUnderPanels& board, int column, int row);

}  // namespace bh
