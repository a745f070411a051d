#include "setup/node_setup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "door/run/program_exit.h"
#include "setup/node_settings.h"
#include "support/test_door.h"

namespace bh {
namespace {

// Runs setup with the given keys at the local keyboard; running out of keys
// fails the test and stops setup.
int runSetupWith(TestDoor& door, const std::string& keys) {
  door.keyboard.push(keys);
  door.keyboard.onEmpty([] {
    ADD_FAILURE() << "setup waited for more keys than the script has";
    endProgram(99);
  });
  return runWithExitSteps(door.ctx.exit, [&ctx = door.ctx] { runSetup(ctx.nodeSetup); });
}

// What the first change writes for node 1 in a folder without doorio.ctl:
// the door's own settings, no drop path.
const std::string firstNodeFile =
    "*** Brambleholt Node 1 Data ***\r\n"
    "SYSOPFIRST \r\n"
    "SYSOPLAST \r\n"
    "BBSNAME Brambleholt BBS\r\n"
    "BBSTYPE LOCAL\r\n"
    "INTERNAL\r\n"
    ";COMPORT\r\n"
    "LOCKBAUD 0\r\n"
    "STATFORE 4\r\n"
    "STATBACK 7\r\n"
    "STATUS OFF\r\n"
    "DIRECT\r\n";

// Runs setup; when the keys run out, the screen is read into `rows` and the
// keys `after` (Q) end setup.
int runSetupAndLook(TestDoor& door, const std::string& keys, std::vector<std::string>& rows,
                    const std::string& after = "Q") {
  door.keyboard.push(keys);
  door.keyboard.onEmpty([&door, &rows, after] {
    if (!rows.empty()) {
      ADD_FAILURE() << "setup waited for more keys than the script has";
      endProgram(99);
    }
    for (int r = 1; r <= 25; ++r) rows.push_back(trimmedRow(door, r));
    door.keyboard.push(after);
  });
  return runWithExitSteps(door.ctx.exit, [&ctx = door.ctx] { runSetup(ctx.nodeSetup); });
}

TEST(NodeSetup, FirstRunShowsTheDoorsOwnSettingsAndWritesNothing) {
  TestDoor door;
  std::vector<std::string> rows;
  // Colours: the brackets light blue, the key letter light cyan, the label cyan, the value light cyan.
  std::vector<int> colours;
  door.keyboard.onEmpty([&] {
    if (!rows.empty()) return;
    for (int r = 1; r <= 25; ++r) rows.push_back(trimmedRow(door, r));
    for (int column : {3, 4, 8, 34}) colours.push_back(door.console.cell(column, 3).attr & 0x0F);
    door.keyboard.push("Q");
  });
  EXPECT_EQ(runWithExitSteps(door.ctx.exit, [&ctx = door.ctx] { runSetup(ctx.nodeSetup); }), 0);
  EXPECT_EQ(colours, (std::vector<int>{9, 11, 3, 11}));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_TRUE(door.files.all().empty()) << "nothing was changed, so nothing is written";
  EXPECT_EQ(rows[0], std::string(26, ' ') + "*** BRAMBLEHOLT SETUP ***");
  EXPECT_EQ(rows[2], "  <A>  Node Number               1");
  EXPECT_EQ(rows[3], "  <B>  Sysop Name");
  EXPECT_EQ(rows[4], "  <C>  BBS Name                  Brambleholt BBS");
  EXPECT_EQ(rows[6], "  <E>  BBS Type                  LOCAL");
  EXPECT_EQ(rows[7], "  <F>  BBS Drop File Path");
  EXPECT_EQ(rows[8], "  <G>  Fossil                    Using Internal Com Routines");
  EXPECT_EQ(rows[10], "  <I>  Comport                   Read from Drop File");
  EXPECT_EQ(rows[14], "  <]>  Next Node");
  EXPECT_EQ(rows[18], "  I want to:");
  EXPECT_EQ(rows[20], "  BH.1 is not there yet: it is written once a setting is changed.");
  // Quit leaves nothing on the screen.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(trimmedRow(door, r), "") << r;
}

TEST(NodeSetup, TheFirstChangeWritesTheFileAndSaysSo) {
  TestDoor door;
  std::vector<std::string> rows;
  EXPECT_EQ(runSetupAndLook(door, "J", rows), 0);
  EXPECT_EQ(door.files.get("BH.1"), firstNodeFile);
  EXPECT_EQ(door.files.storedName("BH.1"), "BH.1");
  EXPECT_FALSE(door.files.exists("BH.X")) << "the lock is released";
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[20], "  BH.1 node data file created with above attributes.");
}

// A node without a file of its own runs on doorio.ctl at the door: setup
// starts from it, and a file written from there keeps what it says.
TEST(NodeSetup, ANodeWithoutAFileStartsFromDoorioCtl) {
  TestDoor door;
  door.files.put("doorio.ctl", "BBSNAME The Bramble Patch\r\nSYSOPFIRST Local\r\nSYSOPLAST Player\r\n"
                               "BBSTYPE DOOR32\r\nSTATUS ON\r\nCOLOR\r\n");
  std::vector<std::string> rows;
  EXPECT_EQ(runSetupAndLook(door, "K", rows), 0);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[3], "  <B>  Sysop Name                Local Player");
  EXPECT_EQ(rows[4], "  <C>  BBS Name                  The Bramble Patch");
  EXPECT_EQ(rows[6], "  <E>  BBS Type                  DOOR32");
  const std::string file = door.files.get("BH.1");
  for (const char* line : {"SYSOPFIRST Local\r\n", "SYSOPLAST Player\r\n", "BBSNAME The Bramble Patch\r\n",
                           "BBSTYPE DOOR32\r\n", "NODIRECT\r\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
}

// "]" to a node without a file makes it a copy of the node on the screen,
// less its drop path (each node has its own), and writes it at once; a
// node that has a file is read as it is.
TEST(NodeSetup, NextNodeIsACopyLessItsDropPathAndPreviousStopsAtZero) {
  TestDoor door;
  std::vector<std::string> rows;
  EXPECT_EQ(runSetupAndLook(door, "F/bbs/node1\rCThe Hedge\rG2K]", rows), 0);
  const std::string node1 = door.files.get("BH.1");
  EXPECT_NE(node1.find("BBSDROP /bbs/node1/\r\n"), std::string::npos) << node1;
  std::string copied = node1;
  copied.replace(0, copied.find("\r\n"), "*** Brambleholt Node 2 Data ***");
  copied.erase(copied.find("BBSDROP /bbs/node1/\r\n"), std::string("BBSDROP /bbs/node1/\r\n").size());
  EXPECT_EQ(door.files.get("BH.2"), copied);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[2], "  <A>  Node Number               2");
  EXPECT_EQ(rows[4], "  <C>  BBS Name                  The Hedge");
  EXPECT_EQ(rows[7], "  <F>  BBS Drop File Path") << "node 1's path is not node 2's";
  EXPECT_EQ(rows[8], "  <G>  Fossil                    Using Standard Fossil Driver");
  EXPECT_EQ(rows[12], "  <K>  Direct Screen Writes      NO");
  EXPECT_EQ(rows[20], "  BH.2 node data file created with above attributes.");

  TestDoor back;
  back.files.put("BH.1", "*** Brambleholt Node 1 Data ***\r\nBBSTYPE DOOR32\r\nSTATUS OFF\r\n");
  std::vector<std::string> backRows;
  EXPECT_EQ(runSetupAndLook(back, "A2\rCNode Two\r[", backRows), 0);
  ASSERT_EQ(backRows.size(), 25u);
  EXPECT_EQ(backRows[4], "  <C>  BBS Name                  Brambleholt BBS") << "node 1 is read from its file";
  EXPECT_EQ(backRows[6], "  <E>  BBS Type                  DOOR32");
  EXPECT_NE(back.files.get("BH.2").find("BBSNAME Node Two\r\n"), std::string::npos);

  TestDoor zero;
  EXPECT_EQ(runSetupWith(zero, "A0\rJ[[Q"), 0);
  EXPECT_TRUE(zero.files.exists("BH.0"));
  EXPECT_EQ(zero.files.all().size(), 1u);  // BH.0 only: nothing below 0, node 1 unchanged
}

// Node numbers as the door takes them: 0 to 255 in digits, the first three
// characters counting; anything else is refused with the door's words and
// asked again.
TEST(NodeSetup, NodeNumbersAreCheckedAsTheDoorChecksThem) {
  struct Case {
    const char* typed;
    const char* message;  // on row 21 once refused; "" when taken
  } cases[] = {
      {"300", "  Invalid node number 300: the node must be 0 to 255."},
      {"abc", "  Invalid node number abc: the node must be 0 to 255."},
      {"-5", "  Invalid node number -5: the node must be 0 to 255."},
      {" 7", "  Invalid node number  7: the node must be 0 to 255."},
      {"1x", "  Invalid node number 1x: the node must be 0 to 255."},
      {"/L", "  Invalid node number /L: the node must be 0 to 255."},
  };
  for (const auto& c : cases) {
    TestDoor door;
    std::vector<std::string> rows;
    // An empty line then leaves the question with node 1 still chosen.
    EXPECT_EQ(runSetupAndLook(door, std::string("A") + c.typed + "\r", rows, "\rQ"), 0) << c.typed;
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[20], c.message) << c.typed;
    EXPECT_EQ(rows[2], "  <A>  Node Number               1") << c.typed;
  }
  TestDoor door;
  EXPECT_EQ(runSetupWith(door, "A300\r12345\rJA255\rJ]Q"), 0);
  EXPECT_TRUE(door.files.exists("BH.123"));
  EXPECT_TRUE(door.files.exists("BH.255"));
  EXPECT_EQ(door.files.all().size(), 2u);
}

TEST(NodeSetup, StepsRefusedWithAReasonOnRowTwentyOne) {
  TestDoor door;
  std::vector<std::string> rows;
  EXPECT_EQ(runSetupAndLook(door, "A255\r]", rows), 0);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[20], "  Node 255 is the last node.");
  EXPECT_TRUE(door.files.all().empty());
}

TEST(NodeSetup, SettingsWriteTheirLines) {
  struct Case {
    const char* keys;
    const char* expectedLine;
    int menuRow;
    const char* menuText;
  } cases[] = {
      {"JQ", "STATUS OFF\r\n", 12, "  <J>  Status Line               OFF"},
      {"JJQ", "STATUS ON\r\n", 12, "  <J>  Status Line               ON"},
      {"KQ", "NODIRECT\r\n", 13, "  <K>  Direct Screen Writes      NO"},
      {"E6Q", "BBSTYPE PCB12\r\n", 7, "  <E>  BBS Type                  PCB12"},
      {"H9EFQ", "LOCKBAUD 0\r\n", 10, "  <H>  Locked Baud Rate          0"},
      {"E6EFQ", "BBSTYPE LOCAL\r\n", 7, "  <E>  BBS Type                  LOCAL"},
      {"EGQ", "BBSTYPE DOOR32\r\n", 7, "  <E>  BBS Type                  DOOR32"},
      {"G3Q", "XFOSSIL\r\n", 9, "  <G>  Fossil                    Using Extended Fossil Driver"},
      {"H7Q", "LOCKBAUD 57600\r\n", 10, "  <H>  Locked Baud Rate          57600"},
      {"I32\rQ", "COMPORT 2\r\n", 11, "  <I>  Comport                   2"},
      {"I2port1 03f8 4\rQ", "PORT1 03F8 4\r\n", 11, "  <I>  Comport                   port1 03f8 4"},
      {"I32\rI1Q", ";COMPORT\r\n", 11, "  <I>  Comport                   Read From Drop File"},
      // A path keeps its case and gets the separator of its kind.
      {"Fc:\\bbs\rQ", "BBSDROP c:\\bbs\\\r\n", 8, "  <F>  BBS Drop File Path        c:\\bbs\\"},
      {"Fc:\\bbs\\\rQ", "BBSDROP c:\\bbs\\\r\n", 8, "  <F>  BBS Drop File Path        c:\\bbs\\"},
      {"F/home/bbs/node1/\rQ", "BBSDROP /home/bbs/node1/\r\n", 8, "  <F>  BBS Drop File Path        /home/bbs/node1/"},
      {"F/home/bbs/Node1\rQ", "BBSDROP /home/bbs/Node1/\r\n", 8, "  <F>  BBS Drop File Path        /home/bbs/Node1/"},
      {"BJane Q Sysop\rQ", "SYSOPLAST Q Sysop\r\n", 4, "  <B>  Sysop Name                Jane Q Sysop"},
      // ENTER at a choice and an empty line change nothing; J writes the file.
      {"E\rJQ", "BBSTYPE LOCAL\r\n", 7, "  <E>  BBS Type                  LOCAL"},
      {"C\rJQ", "BBSNAME Brambleholt BBS\r\n", 5, "  <C>  BBS Name                  Brambleholt BBS"},
  };
  for (const auto& c : cases) {
    TestDoor door;
    std::string keys = c.keys;
    keys.pop_back();  // the Q: the menu is read before it clears the screen
    std::vector<std::string> rows;
    EXPECT_EQ(runSetupAndLook(door, keys, rows), 0) << c.keys;
    EXPECT_NE(door.files.get("BH.1").find(c.expectedLine), std::string::npos)
        << c.keys << "\n" << door.files.get("BH.1");
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[static_cast<std::size_t>(c.menuRow - 1)], c.menuText) << c.keys;
  }
}

// The drop-file list of line E keeps its five lines and its prompt; DOOR32
// stands in the third column below LOCAL, on the prompt's row.
TEST(NodeSetup, BbsTypeListOffersDoor32BelowLocal) {
  TestDoor door;
  door.keyboard.push("E");
  std::vector<std::string> shown;
  int cursorX = 0, cursorY = 0;
  door.keyboard.onEmpty([&] {
    if (!shown.empty()) return;
    for (int r = 19; r <= 24; ++r) shown.push_back(trimmedRow(door, r));
    cursorX = door.console.whereX();
    cursorY = door.console.whereY();
    door.keyboard.push("GQ");
  });
  EXPECT_EQ(runWithExitSteps(door.ctx.exit, [&ctx = door.ctx] { runSetup(ctx.nodeSetup); }), 0);
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[0], "<1> DoorSys   (Door.Sys) <6> PCBoard12 (PCBoard.Sys) <B> RBBS16+ (Dorinfo1.def)");
  EXPECT_EQ(shown[4], "<5> 2am-BBS (Jumper.Dat) <A> WildCat  (Callinfo.BBS) <F> LOCAL");
  EXPECT_EQ(shown[5], "Enter Drop File Type :" + std::string(32, ' ') + "<G> DOOR32  (Door32.Sys)");
  EXPECT_EQ(cursorX, 24);
  EXPECT_EQ(cursorY, 24);
  EXPECT_NE(door.files.get("BH.1").find("BBSTYPE DOOR32\r\n"), std::string::npos);
  EXPECT_EQ(trimmedRow(door, 24), "") << "the prompt area is cleared after the choice";
}

TEST(NodeSetup, EnterAtADialogueChangesNothing) {
  TestDoor door;
  EXPECT_EQ(runSetupWith(door, "G\rH\rI\rB\rQ"), 0);
  EXPECT_TRUE(door.files.all().empty());
}

TEST(NodeSetup, WrittenFilesReadBackToTheSameMenu) {
  TestDoor door;
  EXPECT_EQ(runSetupWith(door, "JKI2port2 02f8 3\rE4Q"), 0);
  std::string written = door.files.get("BH.1");
  TestDoor again;
  again.files.put("BH.1", written);
  std::vector<std::string> rows;
  EXPECT_EQ(runSetupAndLook(again, "", rows), 0);
  EXPECT_EQ(again.files.get("BH.1"), written);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[11], "  <J>  Status Line               OFF");
  EXPECT_EQ(rows[10], "  <I>  Comport                   PORT2 02F8 3");
  EXPECT_EQ(rows[6], "  <E>  BBS Type                  WWIV");
}

// A file of the sysop's own hand keeps its every line (its MAXTIME, its
// comments) until a setting is changed; then setup writes it in its form.
TEST(NodeSetup, AnExistingFileIsLeftAsItIsUntilAChange) {
  const std::string own = "my node\r\n; a note\r\nBBSTYPE DOOR32\r\nBBSDROP /bbs/Node1/\r\nMAXTIME 30\r\n";
  TestDoor door;
  door.files.put("BH.1", own);
  EXPECT_EQ(runSetupWith(door, "][Q"), 0);
  EXPECT_EQ(door.files.get("BH.1"), own);
  const std::string copy = door.files.get("BH.2");
  EXPECT_NE(copy.find("BBSTYPE DOOR32\r\n"), std::string::npos) << copy;
  EXPECT_EQ(copy.find("BBSDROP"), std::string::npos) << copy;

  TestDoor changed;
  changed.files.put("BH.1", own);
  EXPECT_EQ(runSetupWith(changed, "KQ"), 0);
  const std::string file = changed.files.get("BH.1");
  EXPECT_NE(file.find("BBSDROP /bbs/Node1/\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("NODIRECT\r\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("MAXTIME"), std::string::npos) << file;
}

TEST(NodeSetup, TypedLinesAreFilteredAndCut) {
  TestDoor door;
  std::string keys = "C";
  keys += std::string("Bad\x01\x1b") + "`q" + std::string(60, 'x') + "\r";
  std::vector<std::string> rows;
  EXPECT_EQ(runSetupAndLook(door, keys, rows), 0);
  std::string file = door.files.get("BH.1");
  // Control characters never reach the file; the backtick stays in the value
  // and the line keeps 50 characters.
  EXPECT_NE(file.find("BBSNAME Bad`q" + std::string(45, 'x') + "\r\n"), std::string::npos) << file;
  // On screen the backtick and its letter vanish; the value runs to the
  // right edge and wraps from there.
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[4], "  <C>  BBS Name                  Bad" + std::string(44, 'x'));
}

TEST(NodeSetup, BadStatusOrBbsTypeEndsSilentlyAndReleasesTheLock) {
  for (const char* bad : {"STATUS MAYBE", "BBSTYPE NOTABBS", "BBSTYPE"}) {
    TestDoor door;
    std::string file = std::string("*** title ***\r\n") + bad + "\r\n";
    door.files.put("BH.1", file);
    EXPECT_EQ(runSetupWith(door, ""), 0) << bad;
    EXPECT_EQ(door.files.get("BH.1"), file) << bad;
    EXPECT_FALSE(door.files.exists("BH.X")) << bad;
    EXPECT_EQ(trimmedRow(door, 21), "") << bad;
  }
}

// A node file or its lock that cannot be written is told on the message row,
// and the screen stays when setup has ended, for the sysop to read.
TEST(NodeSetup, AFileThatCannotBeWrittenIsToldOnTheScreen) {
  struct Case {
    const char* failing;
    int reason;  // what the failing write gives as its reason (0: none)
    int exitCode;
    const char* row21;
    const char* below;  // a row under it starts so
  } cases[] = {
      {"bh.1", 0, 11, "  Setup cannot write BH.1.", "  BH.1"},
      {"bh.1", ENOSPC, 11, "  Setup cannot write BH.1: No space left on device.", "  BH.1"},
      {"bh.x", 0, 1, "  Cannot use the lock file BH.X: it cannot be made.", "Exiting at Errorlevel 1"},
  };
  for (const auto& c : cases) {
    TestDoor door;
    door.files.failing.insert(c.failing);
    door.files.failureReason = c.reason;
    EXPECT_EQ(runSetupWith(door, "J"), c.exitCode) << c.failing;
    EXPECT_EQ(trimmedRow(door, 21), c.row21) << c.failing;
    EXPECT_EQ(trimmedRow(door, 22), c.below) << c.failing;
    if (c.exitCode == 11) {
      EXPECT_EQ(trimmedRow(door, 23), "  Nothing was saved. Exiting at Errorlevel 11");
    }
    EXPECT_FALSE(door.files.exists("BH.1")) << c.failing;
  }
}

TEST(NodeSetup, UnreadableNodeFileEndsWithCodeEleven) {
  TestDoor door;
  door.files.put("BH.1", "*** x ***\r\n");
  door.files.failing.insert("bh.1");
  EXPECT_EQ(runSetupWith(door, ""), 11);
  EXPECT_FALSE(door.files.exists("BH.X"));
}

TEST(NodeSettingsFile, ReadsEveryKeywordAndToleratesJunk) {
  NodeSettings s;
  std::string text =
      "ignored title line\n"
      "sysopfirst   Ada  \r\n"
      "SYSOPLAST Lovelace\r"
      "; a comment\n"
      " ;second-column comment\n"
      "   \n"
      "BBSNAME  The   Hedge  \n"
      "bbstype pcb15\n"
      "status off\n"
      "xfossil\n"
      "LOCKBAUD 19200\n"
      "PORT3 03e8 5 extra words\n"
      "STATFORE 15\n"
      "STATBACK 1\n"
      "NODIRECT\n"
      "BBSDROP /home/bbs/\n"
      "MAXTIME 30\n" +
      std::string(100000, 'Z') + "\n" + std::string("\0\xff\x01 junk", 9);
  ASSERT_TRUE(applyNodeFile(text, s));
  EXPECT_EQ(s.sysopFirst, "Ada");
  EXPECT_EQ(s.sysopLast, "Lovelace");
  EXPECT_EQ(s.sysopName, "Ada Lovelace");
  EXPECT_EQ(s.bbsNameText, "The   Hedge");
  EXPECT_EQ(s.bbsTypeText, "PCB15");
  EXPECT_EQ(s.statusSetting, "OFF");
  EXPECT_EQ(s.driverKeyword, "XFOSSIL");
  EXPECT_EQ(s.lockSpeedText, "19200");
  EXPECT_EQ(s.comportSetting, "PORT3 03E8 5");
  EXPECT_EQ(s.statusForeText, "15");
  EXPECT_EQ(s.directSetting, "NO");
  EXPECT_EQ(s.dropPathText, "/home/bbs/");

  NodeSettings door32;
  ASSERT_TRUE(applyNodeFile("t\nBBSTYPE DOOR32\n;COMPORT\n", door32));
  EXPECT_EQ(door32.bbsTypeText, "DOOR32");
  EXPECT_EQ(door32.comportSetting, ";COMPORT");
  EXPECT_NE(nodeFileText(door32, true).find("BBSTYPE DOOR32\r\n"), std::string::npos);
}

}  // namespace
}  // namespace bh
