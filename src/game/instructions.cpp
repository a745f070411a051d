// The rules (with a small picture of the board), the scoring and rank
// schedule, and the list of keys; one page each, turned with ENTER.
#include "game/instructions.h"

#include <array>
#include <string_view>
#include <utility>

#include "game/game_table.h"
#include "door/io/colour_output.h"
#include "door/io/key_input.h"
#include "door/io/reading_output.h"
#include "door/io/text_format.h"
#include "game/page_prompt.h"
#include "game/reading_view.h"

namespace bh {

namespace {

// Texts are CP437: \xDF is the red bar that stands for the slot cursor.
constexpr std::array<std::string_view, 4> rulesIntro = {
    "`7    This game is a short and sweet game to play.   The object of the game is",
    "    to put the `@King's`7 in the `@corners`7, the `#Queens `7in the `#top and bottom middle`7",
    "    card slots, and the `0Jacks`7 in the `0left and right middle`7 card slots and to",
    "    play all the cards in the deck.  You begin by filling in `@ALL 16 `7slots.",
};

// The colour code is never undone here, so text that follows the bar has to open with a colour of
// its own; the "after" pieces of the rules do this with `7.
constexpr std::string_view cursorPicture = "`4\xDF";

// Rows 8 to 20 of the first page; a piece may carry colour codes, and the
// cursor picture goes between "before" and "after" where one is shown.
struct RulesLine {
  // An absolute screen row given to doorGoto, so these lines do not depend on where the
  // introduction left the cursor.
  int row;
  std::string_view before;
  bool cursor;
  // Written only when "cursor" is true; text put here beside a false flag never reaches the
  // screen.
  std::string_view after;
};

// The text shares its rows with the board picture, which starts at column 49. The longest lines,
// rows 10 and 17, show 47 characters once colour codes are left out, so a longer line would run
// into the boxes. The wording of row 20 is repeated in redrawRulesFooter and has to change in both
// places.
constexpr std::array<RulesLine, 13> rulesLines = {{
    {8, "    The non face cards, Ace through 9 are", false, ""},
    {9, "    removed by pairing cards to equal a value", false, ""},
    {10, "    of 10.  ie; Ace and a 9 = 10; an 8 and a 2,", false, ""},
    {11, "    a 7 and a 3, etc.  Move the ", true, " `7by using"},
    {12, "    your keypad (2,4,6,8).  Place it on a card", false, ""},
    {13, "    you wish to pair and press `#<`05`#>`7.", false, ""},
    {14, "    Move the ", true, " `7to its complimentary card and "},
    {15, "    press `#<`05`#>`7.  Both cards will be removed.", false, ""},
    {16, "    Continue till all pairs are removed.", false, ""},
    {17, "    Note:  The 10 card will have no compliment,", false, ""},
    {18, "    so pressing `#<`05`#>`7 on a 10 will remove it.", false, ""},
    {19, "    After removing all pairs, once again fill", false, ""},
    {20, "    in all the empty slots and start removing.", false, ""},
}};

// Seven apart, the width of one box, so neighbours touch without overlapping: 49 to 55, 56 to 62,
// and so on to column 76.
constexpr std::array<int, 4> diagramColumns = {49, 56, 63, 70};
// Three apart, the height of one box: the first covers rows 8 to 10 and the last rows 17 to 19,
// which leaves row 22 free for the prompt.
constexpr std::array<int, 4> diagramRows = {8, 11, 14, 17};
// CP437 line-drawing characters: two corners and five dashes, seven columns in all, as wide as the
// side and bottom pieces.
constexpr std::string_view diagramTop = "\xDA\xC4\xC4\xC4\xC4\xC4\xBF";
constexpr std::string_view diagramSide = "\xB3     \xB3";
constexpr std::string_view diagramBottom = "\xC0\xC4\xC4\xC4\xC4\xC4\xD9";
// One column inside the left edge of the first box, whose border at column 49 stays as drawn.
constexpr int diagramLabelColumn = 50;
// Each label fills the five columns inside a box, and the bars between them fall exactly on the
// borders already drawn: 4 x 5 + 3 x 2 = 26 columns, 50 to 75. A hex escape takes in every hex
// digit after it, so a label starting with A to F must not follow \xB3 directly; the colour code
// keeps them apart.
constexpr std::string_view crownLabels = "`@King `9\xB3\xB3`#Queen`9\xB3\xB3`#Queen`9\xB3\xB3`@ King";
constexpr std::string_view jackLabels = "`0Jack`9 \xB3\xB3     \xB3\xB3     \xB3\xB3`0 Jack";
// Each row is the middle one of a box, its diagramRows entry plus one; the two tables have to move
// together.
constexpr std::array<std::pair<int, std::string_view>, 4> diagramLabels = {{
    {9, crownLabels},
    {12, jackLabels},
    {15, jackLabels},
    {18, crownLabels},
}};

constexpr std::array<std::string_view, 5> scoringIntro = {
    "`7  The next part of the game is the scoring.  You receive one point for each",
    "  card that you play.  However; you must fill the first screen before points",
    "  are awarded. The game is not that easy to win, and, when you do win, you",
    "  will be awarded 500 points.  Below is a schedule of the rankings and",
    "  the points needed to get to the next level, eventually becoming the King.",
};

// Drawn on the scoring page and also spoken in the screen-reader mode, so a change here reaches
// both.
constexpr std::array<std::string_view, 10> rankSchedule = {
    "                           `#King             `010,000",
    "                           `#Queen             `08,000",
    "                           `#Prince            `06,000",
    "                           `#Lord              `05,000",
    "                           `#Count             `04,000",
    "                           `#Baron             `03,000",
    "                           `#Knight            `02,000",
    "                           `#Page              `01,000",
    "                           `#Knave               `0500",
    "                           `#Court Jester          `00",
};

constexpr std::string_view scoreboardLine = "  `7The scoreboard shows the rankings by level and average points per game.";
// The first line has no colour code at its start and takes the `7 left by scoreboardLine, so it
// has to follow that line.
constexpr std::array<std::string_view, 3> scoreboardRest = {
    "  The rankings are sorted by `$TOTAL`7 points.  The `@Hall of Kings`7 scoreboard",
    "  shows those who have made it to `#King`7 and the average points per game when",
    "  they made it.",
};

constexpr std::array<std::string_view, 3> keysIntro = {
    "  `7Some of the keys are not displayed on the Main Menu Screen.  The key choices",
    "  displayed are the minimum to work the game.  All keys and their functions are",
    "  listed below.",
};

constexpr std::array<std::string_view, 12> keyLines = {
    "`0  1 `7Moves `4\xDF`7 left and down",
    "`0  2 `7Moves `4\xDF`7 down",
    "`0  3 `7Moves `4\xDF`7 right and down",
    "`0  4 `7Moves `4\xDF`7 left",
    "`0  5 `7Moves a card into a slot or Marks a card for removal.",
    "`0  6 `7Moves `4\xDF`7 right",
    "`0  7 `7Moves `4\xDF`7 left and up",
    "`0  8 `7Moves `4\xDF`7 up",
    "`0  9 `7Moves `4\xDF`7 right and up",
    "`0  H `7Hall of Kings",
    "`0  I `7Instructions",
    "`0  S `7Scoreboard",
};
// Kept apart from keyLines because redrawKeysFooter starts again from this line.
constexpr std::string_view quitKeyLine = "`0  Q `7Quit to the BBS";
constexpr std::string_view goodLuck = "`$                            Good Luck and have fun!";
// The last page's prompt keeps the colour of the line above it.
constexpr std::string_view plainPressEnter = "Press <ENTER> To Continue";

// N is deduced from the array, so one function serves tables of any length. Lines go out from the
// cursor's present place, and a colour set in one line carries over into the next.
template <std::size_t N>
void writeLines(GameTable& table, const std::array<std::string_view, N>& lines) {
  for (std::string_view line : lines) codedWriteLine(table.screen, line);
}

// Blocks until ENTER, the one key in the set. The drawn pages pass 3, 4 and 5; the spoken ones
// pass 0, since none of the drawn pages is then on the screen.
void waitForEnter(GameTable& table, std::uint8_t page) {
  // Set before the wait begins, so that the number is right for the whole time the page stands.
  table.keyWait.keys.helpPage = page;
  hotKey(table.keyWait, keySet("\r"));
}

// The introduction flows down from the top and ends on row 6; from row 8 on everything is placed
// by row, because the rules and the board picture stand side by side.
void showRulesPage(GameTable& table) {
  doorClearScreen(table.screen);
  codedWriteLine(table.screen, centreText("`7Welcome to `@Brambleholt", screenWidth));
  doorWriteLine(table.screen, "");
  writeLines(table, rulesIntro);
  for (const RulesLine& line : rulesLines) {
    doorGoto(table.screen, 1, line.row);
    codedWrite(table.screen, line.before);
    if (line.cursor) {
      codedWrite(table.screen, cursorPicture);
      codedWrite(table.screen, line.after);
    }
  }
  drawBoardDiagram(table);
  // The picture leaves the cursor in its last label row, so the prompt needs its own position; its
  // colour comes from the code at the start of pressEnter.
  doorGoto(table.screen, 1, 22);
  codedWrite(table.screen, centreText(pressEnter, screenWidth));
  waitForEnter(table, 3);
}

// Nothing is positioned here: the lines follow one another and fill rows 1 to 23, with the prompt
// on row 24. One more line would push the top off a 24-row screen.
void showScoringPage(GameTable& table) {
  doorClearScreen(table.screen);
  doorWriteLine(table.screen, "");
  writeLines(table, scoringIntro);
  doorWriteLine(table.screen, "");
  writeLines(table, rankSchedule);
  doorWriteLine(table.screen, "");
  codedWriteLine(table.screen, scoreboardLine);
  writeLines(table, scoreboardRest);
  doorWriteLine(table.screen, "");
  // Written without a line end, which on the last row would scroll the page.
  codedWrite(table.screen, centreText(pressEnter, screenWidth));
  waitForEnter(table, 4);
}

// As full as the scoring page: twelve key lines on rows 8 to 19, the quit key on row 20 and the
// prompt on row 24. Another key needs a row taken from somewhere else.
void showKeysPage(GameTable& table) {
  doorClearScreen(table.screen);
  doorWriteLine(table.screen, "");
  codedWriteLine(table.screen, "  `0Keys:");
  doorWriteLine(table.screen, "");
  writeLines(table, keysIntro);
  doorWriteLine(table.screen, "");
  writeLines(table, keyLines);
  codedWriteLine(table.screen, quitKeyLine);
  doorWriteLine(table.screen, "");
  codedWriteLine(table.screen, goodLuck);
  doorWriteLine(table.screen, "");
  doorWrite(table.screen, centreText(plainPressEnter, screenWidth));
  waitForEnter(table, 5);
}

// The rules as the screen-reader mode says them: the board by slot numbers
// in place of the picture and the keypad.
constexpr std::array<std::string_view, 6> readingRules = {
    "Welcome to Brambleholt.",
    "The object of the game is to put the Kings in the corners, the Queens in the top and bottom middle card "
    "slots, and the Jacks in the left and right middle card slots, and to play all the cards in the deck. You "
    "begin by filling in all 16 slots.",
    "The slots are numbered row by row: row 1 holds slots 1 to 4, row 2 slots 5 to 8, row 3 slots 9 to 12 and "
    "row 4 slots 13 to 16. The corners are slots 1, 4, 13 and 16; the top and bottom middle slots 2, 3, 14 and "
    "15; the left and right middle slots 5, 8, 9 and 12; the inner slots 6, 7, 10 and 11 take no face card.",
    "The non face cards, Ace through 9, are removed by pairing cards to equal a value of 10: an Ace and a 9, an "
    "8 and a 2, a 7 and a 3, and so on. Type the slots of the two cards, for example 6 7, and ENTER: both cards "
    "will be removed.",
    "The 10 card has no complement: its slot alone and ENTER removes it.",
    "After removing all pairs, once again fill in all the empty slots and start removing.",
};

// Takes the table as auto because the arrays differ in length and so in type.
void sayLines(GameTable& table, const auto& lines) {
  for (std::string_view line : lines) sayLine(table.screen, line);
}

// Has its own rules text, since slot numbers replace the picture, but shares the scoring texts
// with the drawn page. The keys come from sayKeys, because this mode takes typed slot numbers
// instead of keypad moves.
void sayInstructions(GameTable& table) {
  sayLines(table, readingRules);
  sayLine(table.screen, pressEnter);
  waitForEnter(table, 0);
  sayLines(table, scoringIntro);
  sayLines(table, rankSchedule);
  sayLine(table.screen, scoreboardLine);
  sayLines(table, scoreboardRest);
  sayLine(table.screen, pressEnter);
  waitForEnter(table, 0);
  // False asks for the keys of the filling phase; the board prompt passes true while pairing.
  sayKeys(table, false);
  sayLine(table.screen, goodLuck);
  sayLine(table.screen, pressEnter);
  waitForEnter(table, 0);
}

}  // namespace

// Draws all sixteen boxes first and the labels over them. The colour left behind is that of the
// last label, so a caller must set its own before writing on.
void drawBoardDiagram(GameTable& table) {
  // Set once for all the boxes, whose pieces carry no colour codes.
  codedWrite(table.screen, "`9");
  for (int row : diagramRows) {
    for (int column : diagramColumns) {
      doorGoto(table.screen, column, row);
      doorWrite(table.screen, diagramTop);
      doorGoto(table.screen, column, row + 1);
      doorWrite(table.screen, diagramSide);
      doorGoto(table.screen, column, row + 2);
      doorWrite(table.screen, diagramBottom);
    }
  }
  // Has to come after the boxes: diagramSide writes five spaces across the middle row and would
  // wipe out a label already there.
  for (const auto& [row, labels] : diagramLabels) {
    doorGoto(table.screen, diagramLabelColumn, row);
    codedWrite(table.screen, labels);
  }
}

// Returns after the third ENTER in either mode. The board is not restored here; the drawn pages
// clear the screen, so the caller has to draw again whatever it needs.
void showInstructions(GameTable& table) {
  if (readingMode(table.screen)) return sayInstructions(table);
  showRulesPage(table);
  showScoringPage(table);
  showKeysPage(table);
}

// Writes from where the cursor stands, which has to be the start of row 20. The line opens with
// its own `7, because the colour it took from the lines above on the full page cannot be counted
// on here.
void redrawRulesFooter(GameTable& table) {
  codedWrite(table.screen, "    `7in all the empty slots and start removing.");
  doorGoto(table.screen, 1, 22);
  codedWrite(table.screen, centreText(pressEnter, screenWidth));
}

// Also starts on row 20, below scoreboardLine, and runs down to the prompt on row 24. The first
// line is a copy of scoreboardRest[0] with `7 added, so the two have to be kept alike.
void redrawScoringFooter(GameTable& table) {
  codedWriteLine(table.screen, "  `7The rankings are sorted by `$TOTAL`7 points.  The `@Hall of Kings`7 scoreboard");
  codedWriteLine(table.screen, scoreboardRest[1]);
  codedWriteLine(table.screen, scoreboardRest[2]);
  doorWriteLine(table.screen, "");
  codedWrite(table.screen, centreText(pressEnter, screenWidth));
}

// Rows 20 to 24 again, from the quit key down. The prompt has no colour code and takes the one
// goodLuck leaves, so that order must stay.
void redrawKeysFooter(GameTable& table) {
  codedWriteLine(table.screen, quitKeyLine);
  doorWriteLine(table.screen, "");
  codedWriteLine(table.screen, goodLuck);
  doorWriteLine(table.screen, "");
  doorWrite(table.screen, centreText(plainPressEnter, screenWidth));
}

}  // namespace bh
