// What setup draws: the menu of a node's settings and the prompt area.
#pragma once

#include <string_view>

namespace bh {

struct NodeSettings;
struct Screen;

// Menu lines A to K; empty settings get their defaults first (stored, not
// only shown).
void drawSetupMenu(Screen& screen, NodeSettings& settings);
// Rows 19 to 24 cleared and the "I want to" prompt written again.
void clearPromptArea(Screen& screen);
// At column 34 of a menu row: the line cleared and the value written.
void showSettingValue(Screen& screen, int row, std::string_view value);
// A message on row 21, from column 3.
void showSetupMessage(Screen& screen, std::string_view codedText);
// The echoed key at (14, 19) wiped, the cursor left there.
void eraseKeyEcho(Screen& screen);

}  // namespace bh
