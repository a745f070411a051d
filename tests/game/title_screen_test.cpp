// The title screen and the picture files: what the caller is sent, what the
// local screen shows, and how a missing or broken file ends the program.
#include "game/title_screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "door/run/program_exit.h"
#include "game/chat_cover.h"
#include "game/golden_screen.h"
#include "game/screen_pages.h"
#include "support/shipped_file.h"
#include "support/test_door.h"

namespace bh {
namespace {

// Runs body and gives the exit code it ended the program with (-1: it returned).
template <typename Body>
int exitCodeOf(Body body) {
  // Only ProgramExit becomes a code. Any other exception passes through to the test framework,
  // which fails the test.
  try {
    body();
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}

// What the caller gets after the picture: black, then one space.
const std::string afterPicture = "\x1b[30m ";

// One stored file and what the caller must get for it, without the black and the space, which the
// test adds to each case itself.
struct PictureCase {
  const char* what;
  std::string file;
  std::string sent;
};
// Makes a failure name the case by its description instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& o, const PictureCase& c) { return o << c.what; }

class ScreenFileTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ScreenFileTest, SendsTheStoredLinesBackToBack) {
  TestDoor d;
  d.files.put("BHOLT.ANS", GetParam().file);
  showScreenFile(d.ctx.table, "BHOLT");
  EXPECT_EQ(d.serial.sent, GetParam().sent + afterPicture);
  EXPECT_FALSE(d.ctx.term.ansiPassthrough);
  EXPECT_FALSE(d.files.exists("BHOLT.AnX")) << "the picture's lock is released";
}

// numberedLines(2) is "L1\r\nL2\r\n".
std::string numberedLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "L" + std::to_string(i) + "\r\n";
  return s;
}

// What is left of those lines once their ends are dropped: firstNumbers(3) is "L1L2L3".
std::string firstNumbers(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "L" + std::to_string(i);
  return s;
}

// Line ends never reach the caller, so "one" and "two" arrive as "onetwo". The long line shows
// that the cut is made per line: of 300 x's the last 45 are lost, yet "next" still follows.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ScreenFileTest,
    ::testing::Values(PictureCase{"three lines", "one\r\ntwo\r\nthree\r\n", "onetwothree"},
                      PictureCase{"no line end at the end", "one\r\ntwo", "onetwo"},
                      PictureCase{"empty file", "", ""},
                      PictureCase{"empty line ends the picture", "one\r\n\r\nthree\r\n", "one"},
                      PictureCase{"bare line feeds", "one\ntwo\n", "onetwo"},
                      PictureCase{"Ctrl-Z ends the text", "one\r\n\x1A" "trailer\r\n", "one"},
                      PictureCase{"first twenty of 25 lines", numberedLines(25), firstNumbers(20)},
                      PictureCase{"long line cut to 255", std::string(300, 'x') + "\r\nnext\r\n",
                                  std::string(255, 'x') + "next"}),
    [](const auto& info) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so "empty file" becomes
      // "empty_file". The cast keeps isalnum defined for characters above 127.
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(ScreenFile, RendersThePictureLocallyThroughTheAnsiInterpreter) {
  TestDoor d;
  d.ctx.door.localMode = true;
  // The escape codes give the row first, while cell() takes the column first: "5;10H" is cell(10,
  // 5). Bold yellow on black is attribute 0x0E, and Y has it too because the colour holds over the
  // line end and the reset comes only after Y.
  d.files.put("BHOLT.ANS", "\x1b[5;10H\x1b[1;33mX\r\n\x1b[6;1HY\x1b[0m\r\n");
  showScreenFile(d.ctx.table, "BHOLT");
  EXPECT_EQ(d.console.cell(10, 5), (Cell{'X', 0x0E}));
  EXPECT_EQ(d.console.cell(1, 6), (Cell{'Y', 0x0E}));
  EXPECT_TRUE(d.serial.sent.empty());
}

TEST(ScreenFile, DoesNothingWhileAQuitIsUnderWay) {
  TestDoor d;
  d.files.put("BHOLT.ANS", "picture\r\n");
  d.ctx.game.quitRequested = true;
  showScreenFile(d.ctx.table, "BHOLT");
  EXPECT_EQ(d.serial.sent, "");
  // The one file is the picture put there above; a lock would make it two.
  EXPECT_EQ(d.files.all().size(), 1u) << "no lock file taken";
}

TEST(ScreenFile, MissingFileEndsTheProgramWithItsLogLine) {
  TestDoor d;
  // The exit code is 0 here, so the line in BHOLT.ERR is what tells this end from an ordinary one.
  // A plain return would give -1.
  EXPECT_EQ(exitCodeOf([&] { showScreenFile(d.ctx.table, "BHOLT"); }), 0);
  EXPECT_NE(d.files.get("BHOLT.ERR").find("BHOLT.Ans Did Not Exist!"), std::string::npos);
  EXPECT_EQ(d.serial.sent, "");
}

TEST(ScreenFile, UnreadableFileEndsTheProgramWithCode11AndNoLockLeft) {
  TestDoor d;
  d.files.put("BHOLT.ANS", "picture\r\n");
  // The file exists but cannot be read, which is a different case from a missing one: code 11
  // instead of 0, and a lock that must be given back.
  d.files.failing.insert(MemoryFileSystem::key("BHOLT.ANS"));
  EXPECT_EQ(exitCodeOf([&] { showScreenFile(d.ctx.table, "BHOLT"); }), 11);
  EXPECT_FALSE(d.files.exists("BHOLT.AnX"));
  EXPECT_EQ(d.serial.sent, "");
}

// The title with the shipped picture, as it stands while it waits for ENTER.
TEST(TitleScreen, GoldenWithTheShippedPictureAndOnlyEnterLeaves) {
  TestDoor d;
  d.ctx.door.localMode = true;
  d.ctx.door.bbsName = "Thornfield";
  d.files.put("BHOLT.ANS", shippedFile("BHOLT.ANS"));
  // Four keys that must not leave the title. When they are used up, the first empty wait copies
  // the screen and types ENTER; had one of them ended the title, waits would still be 0.
  d.keyboard.push("yN5 ");
  TextConsole waiting;
  int waits = 0;
  d.keyboard.onEmpty([&] {
    if (waits++ == 0) {
      waiting = d.console;
      d.keyboard.push("\r");
    }
  });
  titleScreen(d.ctx.table);
  EXPECT_EQ(waits, 1) << "only ENTER ended the wait";
  EXPECT_EQ(d.keyboard.pending(), 0u);
  EXPECT_TRUE(golden::matchesGolden(waiting, "title"));
  // Ten letters of name in 78 columns: 34 spaces before it.
  EXPECT_EQ(waiting.rowText(2).substr(0, 44), std::string(34, ' ') + "Thornfield");
  EXPECT_EQ(d.console.rowText(2), std::string(80, ' ')) << "the title clears the screen when it is left";
}

TEST(TitleScreen, ShippedPictureFitsBetweenPresentsAndTheVersionLine) {
  TestDoor d;
  d.ctx.door.localMode = true;
  d.files.put("BHOLT.ANS", shippedFile("BHOLT.ANS"));
  std::vector<std::string> lines = loadScreenFile(d.ctx.dataFiles, "BHOLT");
  ASSERT_LE(lines.size(), maxScreenLines);
  for (const std::string& line : lines) EXPECT_FALSE(line.empty()) << "an empty line would cut the picture short";
  // The picture starts on row 4 and must end by row 18: rows 1 to 3 and 19 to 24 are checked to be
  // blank afterwards.
  d.console.gotoXY(1, 4);
  showScreenFile(d.ctx.table, "BHOLT");
  for (int row : {1, 2, 3, 19, 20, 21, 22, 23, 24}) {
    for (int column = 1; column <= 80; ++column) {
      Cell c = d.console.cell(column, row);
      // Blank means a space on a black background. The mask 0x70 picks the background bits; the
      // text colour is left out because it does not show on a space.
      ASSERT_TRUE(c.ch == ' ' && (c.attr & 0x70) == 0) << "column " << column << " row " << row;
    }
  }
}

TEST(TitleScreen, ChatOverTheFooterRedrawsItAsItWas) {
  TestDoor d;
  d.ctx.door.localMode = true;
  registerScreenPages(d.ctx.table);
  d.files.put("BHOLT.ANS", "\x1b[8;30HPicture\r\n");
  expectChatRedrawsPrompt(d, "\r", [&] { titleScreen(d.ctx.table); });
}

}  // namespace
}  // namespace bh
