/*
 * Draws setup's screen at fixed places: the menu on rows 3 to 13 and the prompt area on rows 19 to
 * 24. Opening a node draws the whole menu, and an edited setting redraws its own row. Other setup
 * code names the same rows and columns directly, so moving something here means changing it there
 * too.
 */
#include "setup/setup_screen.h"

#include <array>
#include <string>

#include "door/io/local_writer.h"
#include "door/io/screen.h"
#include "platform/text_console.h"
#include "setup/node_settings.h"

namespace bh {

namespace {

// The menu labels take 33 visible characters, so values begin here.
constexpr int valueColumn = 34;
constexpr int choiceRow = 19;

void clearRowFrom(TextConsole& console, int column, int row) {
  console.gotoXY(column, row);
  console.clearEol();
}

}  // namespace

// openNode takes savedText after this call, so defaults filled in here do not count as a change to
// be written.
void drawSetupMenu(Screen& screen, NodeSettings& s) {
  TextConsole& console = screen.console();
  // Clears the values of the node shown before; a shorter new value would otherwise leave the old
  // one's tail.
  for (int row = 3; row <= 14; ++row) clearRowFrom(console, valueColumn, row);
  // The door's own defaults (an empty drop path is the door's folder).
  if (s.bbsTypeText.empty()) s.bbsTypeText = "LOCAL";
  if (s.lockSpeedText.empty()) s.lockSpeedText = "0";

  std::string comport = "`9  <`!I`9>  `3Comport                   `!" + s.comportSetting.str();
  if (s.comportSetting.empty() || s.comportSetting == ";COMPORT") {
    comport = "`9  <`!I`9>  `3Comport                   `!Read from Drop File";
    s.comportSetting = ";COMPORT";
  }
  // Rows are given explicitly because row 6 stays blank between C and E.
  const std::array<std::pair<int, std::string>, 10> lines{{
      {3, "`9  <`!A`9>  `3Node Number               `!" + s.nodeText.str()},
      {4, "`9  <`!B`9>  `3Sysop Name                `!" + s.sysopName.str()},
      {5, "`9  <`!C`9>  `3BBS Name                  `!" + s.bbsNameText.str()},
      {7, "`9  <`!E`9>  `3BBS Type                  `!" + s.bbsTypeText.str()},
      {8, "`9  <`!F`9>  `3BBS Drop File Path        `!" + s.dropPathText.str()},
      {9, "`9  <`!G`9>  `3Fossil                    `!" + std::string(driverDescription(s.driverKeyword))},
      {10, "`9  <`!H`9>  `3Locked Baud Rate          `!" + s.lockSpeedText.str()},
      {11, comport},
      {12, "`9  <`!J`9>  `3Status Line               `!" + s.statusSetting.str()},
      {13, "`9  <`!K`9>  `3Direct Screen Writes      `!" + s.directSetting.str()},
  }};
  for (const auto& [row, text] : lines) {
    console.gotoXY(1, row);
    localCodedWriteLine(screen, text);
  }
}

void clearPromptArea(Screen& screen) {
  TextConsole& console = screen.console();
  clearRowFrom(console, 1, choiceRow);
  localCodedWrite(screen, "`3  I want to: ");
  // Column 14, right after the prompt. It is noted now because clearing the rows below moves the
  // cursor.
  int column = console.whereX();
  // Row 21 is among these, so a setup message lasts until the next clearing.
  for (int row = 20; row <= 24; ++row) clearRowFrom(console, 1, row);
  console.gotoXY(column, choiceRow);
}

void showSettingValue(Screen& screen, int row, std::string_view value) {
  clearRowFrom(screen.console(), valueColumn, row);
  localCodedWriteLine(screen, "`!" + std::string(value));
}

void showSetupMessage(Screen& screen, std::string_view codedText) {
  screen.console().gotoXY(3, 21);
  localCodedWriteLine(screen, codedText);
}

void eraseKeyEcho(Screen& screen) {
  screen.console().gotoXY(14, choiceRow);
  localCodedWrite(screen, "`2 ");
  // Writing the blank moved the cursor on, so it is put back for the next key.
  screen.console().gotoXY(14, choiceRow);
}

}  // namespace bh
