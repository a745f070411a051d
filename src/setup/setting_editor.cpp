/*
 * Runs the dialogue behind a menu letter and puts the answer into the NodeSettings in memory.
 * editSetting picks the dialogue, which draws over the prompt area from row 19, reads a key or a
 * line, stores the value and redraws the menu row it changed. ENTER alone leaves a setting as it
 * was, while J and K flip theirs without asking. Writing the file is left to runSetup, which calls
 * writeNodeFile once the letter is done. Letter A differs: it ends in openNode, which may replace
 * the whole set of settings.
 */
#include "setup/setting_editor.h"

#include <array>
#include <string>
#include <string_view>

#include "door/config/node_argument.h"
#include "door/io/key_input.h"
#include "door/io/key_wait.h"
#include "door/io/local_writer.h"
#include "door/io/screen.h"
#include "door/io/text_format.h"
#include "platform/keyboard.h"
#include "platform/text_console.h"
#include "setup/line_input.h"
#include "setup/node_settings.h"
#include "setup/node_setup.h"
#include "setup/setup_screen.h"

namespace bh {

namespace {

// Menu rows of the letters.
constexpr int rowB = 4, rowC = 5, rowE = 7, rowF = 8, rowG = 9, rowH = 10, rowI = 11, rowJ = 12, rowK = 13;

// One key of a list and the control file's word stored for it. The lists on the screen are
// separate texts, so a changed key or order must be changed there too.
struct Choice {
  char key;
  std::string_view value;
};

// The words are those BBSTYPE takes. B and D store different words for one type, as do C and E, so
// the menu shows the word that was picked.
constexpr std::array<Choice, 16> bbsTypeChoices{{
    {'1', "DOORSYS"}, {'2', "PHOENIX"}, {'3', "TRIBBS"}, {'4', "WWIV"},  {'5', "2AM"},
    {'6', "PCB12"},   {'7', "PCB14"},   {'8', "PCB15"},  {'9', "SPITFIRE"}, {'A', "WILDCAT"},
    {'B', "RBBS1"},   {'C', "RBBS"},    {'D', "QBBS1"},  {'E', "QBBS"},  {'F', "LOCAL"},
    {'G', "DOOR32"},
}};

constexpr std::array<Choice, 4> driverChoices{{
    {'1', "INTERNAL"}, {'2', "FOSSIL"}, {'3', "XFOSSIL"}, {'4', "DIGI"},
}};

constexpr std::array<Choice, 9> speedChoices{{
    {'1', "0"},     {'2', "2400"},  {'3', "9600"},  {'4', "14400"},  {'5', "19200"},
    {'6', "38400"}, {'7', "57600"}, {'8', "64000"}, {'9', "115200"},
}};

// Keys run down the columns: 1 to 5, 6 to A, B to F. Written from row 19, the five lines end on
// row 23 and leave row 24 for the prompt.
constexpr std::array<std::string_view, 5> bbsTypeList{
    "`9<`!1`9> `!DoorSys   `9(`!Door.Sys`9) <`!6`9> `!PCBoard12 `9(`!PCBoard.Sys`9) <`!B`9> `!RBBS16+ `9(`!Dorinfo1.def`9)",
    "`9<`!2`9> `!Phoenix   `9(`!Info.BBS`9) <`!7`9> `!PCBoard14 `9(`!PCBoard.Sys`9) <`!C`9> `!RBBS16+ `9(`!DorinfoX.def`9)",
    "`9<`!3`9> `!TRIBBS  `9(`!TriBBS.Sys`9) <`!8`9> `!PCBoard15 `9(`!PCBoard.Sys`9) <`!D`9> `!QBBS    `9(`!Dorinfo1.def`9)",
    "`9<`!4`9> `!WWIV     `9(`!Chain.Txt`9) <`!9`9> `!SpitFire  `9(`!SFDoors.Dat`9) <`!E`9> `!QBBS    `9(`!DorinfoX.def`9)",
    "`9<`!5`9> `!2am-BBS `9(`!Jumper.Dat`9) <`!A`9> `!WildCat  `9(`!Callinfo.BBS`9) <`!F`9> `!LOCAL`9",
};

// DOOR32, the drop file of today's BBS packages, stands in the third
// column below LOCAL, on the prompt's row, so the five lines above and the
// prompt keep their places.
constexpr std::string_view door32Choice = "`9<`!G`9> `!DOOR32  `9(`!Door32.Sys`9)";
// The choice shows 24 characters, so from column 55 it ends at 78 and stays inside an 80-column
// row.
constexpr int door32ChoiceColumn = 55;

// ENTER is added to the table's own keys, so a list can be left without choosing.
template <std::size_t N>
KeySet choiceKeys(const std::array<Choice, N>& choices) {
  KeySet keys;
  keys.set(key::enter);
  for (const auto& c : choices) keys.set(static_cast<unsigned char>(c.key));
  return keys;
}

// A key outside the table, ENTER among them, gives an empty view. Callers therefore return on
// ENTER first; otherwise the setting would be blanked.
template <std::size_t N>
std::string_view chosen(const std::array<Choice, N>& choices, std::uint8_t key) {
  for (const auto& c : choices) {
    if (static_cast<std::uint8_t>(c.key) == key) return c.value;
  }
  return {};
}

// The start of a dialogue: the cursor at its place, light cyan.
void beginDialogue(Screen& screen, int column) {
  screen.console().gotoXY(column, 19);
  localCodedWrite(screen, "`!");
}

// A prompt and a line typed after it; the prompt area is cleared when it is empty.
std::string promptLine(KeyWait& wait, std::string_view prompt) {
  beginDialogue(wait.screen, 3);
  localCodedWrite(wait.screen, prompt);
  std::string line = readLocalLine(wait);
  // Done for a typed line as well as an empty one, so the caller has just the menu row left to
  // update.
  clearPromptArea(wait.screen);
  return line;
}

// Waits for a key of the table or ENTER, then clears the list and prompt together. The caller gets
// the bare key back and must deal with ENTER itself.
template <std::size_t N>
std::uint8_t promptChoice(KeyWait& wait, std::string_view prompt, const std::array<Choice, N>& choices) {
  localCodedWrite(wait.screen, prompt);
  std::uint8_t key = hotKey(wait, choiceKeys(choices));
  clearPromptArea(wait.screen);
  return key;
}

// Line H is redrawn here because the callers, E and G, redraw their own row and no other.
void lockSpeedToZero(Screen& screen, NodeSettings& s) {
  s.lockSpeedText = "0";
  showSettingValue(screen, rowH, "0");
}

// A node is asked again until it is one the door accepts, with the door's
// own words for a refused one on the message row.
void editNodeNumber(NodeSetup& setup, NodeSettings& s) {
  std::string line;
  for (;;) {
    setup.screen.console().gotoXY(34, 3);
    setup.screen.console().clearEol();
    localCodedWrite(setup.screen, "`!" + s.nodeText.str());
    // Back to the first character of the value, so the new number is typed over the old one. The
    // clearing above also removes a refused entry on the next round.
    setup.screen.console().gotoXY(34, 3);
    line = readLocalLine(setup.keyWait);
    if (line.empty() || isNodeText(line)) break;
    // The line is already refused at this point; it is parsed for the wording of the refusal.
    NodeArgument refused = parseNodeArgument(line);
    if (refused.local) refused.nodeText = line;  // "/L" is the door's local game, not a node to set up
    showSetupMessage(setup.screen, "`!" + nodeRefusalText(refused));
  }
  if (line.empty()) {
    // Takes away a refusal still standing on row 21 from an earlier round.
    clearPromptArea(setup.screen);
    return;
  }
  // Must come before openNode, which takes the node to open from this field. The node left behind
  // was already written by runSetup after its last change.
  s.nodeText = line;
  openNode(setup, s);
}

void editSysopName(KeyWait& wait, NodeSettings& s) {
  std::string line = promptLine(wait, "`3Enter Sysop Name : ");
  if (line.empty()) return;
  std::size_t space = line.find(' ');
  s.sysopName = line;
  // Split at the first space: "A B C" gives first name "A" and last name "B C". Without a space
  // the whole line is the first name and the last name becomes empty.
  s.sysopFirst = line.substr(0, space);
  s.sysopLast = space == std::string::npos ? std::string() : line.substr(space + 1);
  showSettingValue(wait.screen, rowB, line);
}

void editBbsName(KeyWait& wait, NodeSettings& s) {
  std::string line = promptLine(wait, "`3Enter BBS Name : ");
  if (line.empty()) return;
  // A typed line has at most 50 characters, which is also what this field holds, so the value
  // shown is the value kept.
  s.bbsNameText = line;
  showSettingValue(wait.screen, rowC, line);
}

void editBbsType(KeyWait& wait, NodeSettings& s) {
  beginDialogue(wait.screen, 1);
  for (std::string_view line : bbsTypeList) localCodedWriteLine(wait.screen, line);
  // The prompt's place is noted because DOOR32 is written further right on the same row; the
  // cursor has to return before the prompt is written.
  const int promptX = wait.screen.console().whereX(), promptY = wait.screen.console().whereY();
  wait.screen.console().gotoXY(door32ChoiceColumn, promptY);
  localCodedWrite(wait.screen, door32Choice);
  wait.screen.console().gotoXY(promptX, promptY);
  std::uint8_t key = promptChoice(wait, "`3Enter Drop File Type : ", bbsTypeChoices);
  if (key == key::enter) return;
  s.bbsTypeText = chosen(bbsTypeChoices, key);
  // LOCAL also sets the lock speed to 0; the other types leave line H alone.
  if (key == 'F') lockSpeedToZero(wait.screen, s);
  showSettingValue(wait.screen, rowE, s.bbsTypeText);
}

void editDropPath(KeyWait& wait, NodeSettings& s) {
  std::string line = promptLine(wait, "`3Enter Drop File Path : ");
  // Must stay ahead of the test below, since back() on an empty string is undefined.
  if (line.empty()) return;
  // A path that already ends in a separator of either kind gets none added;
  // one with a "/" in it is a Linux path and gets that. It keeps its case:
  // Linux file names are not DOS's.
  if (line.back() != '\\' && line.back() != '/') line += line.find('/') != std::string::npos ? '/' : '\\';
  // "/home/bbs" arrives here as "/home/bbs/" and "C:\BBS" as "C:\BBS\".
  s.dropPathText = line;
  showSettingValue(wait.screen, rowF, s.dropPathText);
}

void editDriver(KeyWait& wait, NodeSettings& s) {
  beginDialogue(wait.screen, 3);
  // beginDialogue has put the cursor at column 3, so this line lacks the two leading spaces the
  // next ones need to line up with it.
  localCodedWriteLine(wait.screen, "`9<`!1`9> Internal Com Routines");
  localCodedWriteLine(wait.screen, "  `9<`!2`9> `3Standard Fossil");
  localCodedWriteLine(wait.screen, "  `9<`!3`9> `3Extended Fossil Driver");
  localCodedWriteLine(wait.screen, "  `9<`!4`9> `3DIGI Board");
  localCodedWriteLine(wait.screen, "");
  std::uint8_t key = promptChoice(wait, "  `3Enter Fossil Driver : ", driverChoices);
  if (key == key::enter) return;
  s.driverKeyword = chosen(driverChoices, key);
  // The internal routines go with lock speed 0; a speed can still be chosen afterwards with H.
  if (key == '1') lockSpeedToZero(wait.screen, s);
  // Line G shows the description, while the keyword is what is stored.
  showSettingValue(wait.screen, rowG, driverDescription(s.driverKeyword));
}

void editLockSpeed(KeyWait& wait, NodeSettings& s) {
  beginDialogue(wait.screen, 3);
  // Keys run down the three columns as in speedChoices: 6, at the foot of the second, stores
  // "38400".
  localCodedWriteLine(wait.screen, "`9<`!1`9> `30               `9<`!4`9> `314400        `9<`!7`9> `357600");
  localCodedWriteLine(wait.screen, "  `9<`!2`9> `32400            `9<`!5`9> `319200        `9<`!8`9> `364000");
  localCodedWriteLine(wait.screen, "  `9<`!3`9> `39600            `9<`!6`9> `338400        `9<`!9`9> `3115200");
  localCodedWriteLine(wait.screen, "");
  std::uint8_t key = promptChoice(wait, "  Lock port speed : ", speedChoices);
  if (key == key::enter) return;
  s.lockSpeedText = chosen(speedChoices, key);
  showSettingValue(wait.screen, rowH, s.lockSpeedText);
}

void editComport(KeyWait& wait, NodeSettings& s) {
  // These serve choiceKeys alone. The values are empty because the setting is either the default
  // word or what is typed.
  static constexpr std::array<Choice, 3> comportChoices{{{'1', ""}, {'2', ""}, {'3', ""}}};
  beginDialogue(wait.screen, 3);
  localCodedWriteLine(wait.screen, "`9<`!1`9> `3Read Comport from Drop File `9(`@Default`9)");
  localCodedWriteLine(wait.screen, "  `9<`!2`9> `3Non-standard settings.  Format: PORT1 03F8 4  `9(`3Port Hex Address IRQ`9)");
  localCodedWriteLine(wait.screen, "  `9<`!3`9> `3Force Comport Number.   Format: 2  `9(`@NOT RECOMMENDED`9)");
  localCodedWriteLine(wait.screen, "");
  localCodedWrite(wait.screen, "  Comport Setting : ");
  // hotKey is called directly because promptChoice would clear the area, and the formats listed
  // above should stay visible while a setting is typed.
  std::uint8_t key = hotKey(wait, choiceKeys(comportChoices));
  if (key == '1') {
    showSettingValue(wait.screen, rowI, "Read From Drop File");
    clearPromptArea(wait.screen);
    // The semicolon makes it a comment line to the door, so no port is set by it. drawSetupMenu
    // knows this same word.
    s.comportSetting = ";COMPORT";
    return;
  }
  if (key == key::enter) {
    clearPromptArea(wait.screen);
    return;
  }
  // The three choices and the blank line fill rows 19 to 22, so this replaces the "Comport
  // Setting" prompt on row 23.
  wait.screen.console().gotoXY(3, 23);
  wait.screen.console().clearEol();
  localCodedWrite(wait.screen, key == '2' ? "`3Enter Port Settings : " : "`3Enter Comport Number : ");
  std::string line = readLocalLine(wait);
  clearPromptArea(wait.screen);
  if (line.empty()) return;
  // "port1 03f8 4" is kept as "PORT1 03F8 4", 12 characters of the 13 the field holds.
  s.comportSetting = upperCase(line);
  showSettingValue(wait.screen, rowI, line);
}

void toggle(Screen& screen, int row, BoundedText<3>& setting, std::string_view on, std::string_view off) {
  // A value other than the "on" word, an empty one included, turns to "on".
  setting = setting == on ? off : on;
  clearPromptArea(screen);
  showSettingValue(screen, row, setting);
}

}  // namespace

// A needs the whole setup because openNode reaches the files. The dialogues need the key wait,
// whose screen they draw on, and the two toggles read no key.
void editSetting(NodeSetup& setup, NodeSettings& s, char letter) {
  switch (letter) {
    case 'A': editNodeNumber(setup, s); break;
    case 'B': editSysopName(setup.keyWait, s); break;
    case 'C': editBbsName(setup.keyWait, s); break;
    case 'E': editBbsType(setup.keyWait, s); break;
    case 'F': editDropPath(setup.keyWait, s); break;
    case 'G': editDriver(setup.keyWait, s); break;
    case 'H': editLockSpeed(setup.keyWait, s); break;
    case 'I': editComport(setup.keyWait, s); break;
    case 'J': toggle(setup.screen, rowJ, s.statusSetting, "ON", "OFF"); break;
    case 'K': toggle(setup.screen, rowK, s.directSetting, "YES", "NO"); break;
    // ENTER, Q and the brackets are handled in runSetup before it gets here.
    default: break;
  }
}

}  // namespace bh
