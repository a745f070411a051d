#include "setup/node_setup.h"

#include <gtest/gtest.h>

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
  return runWithExitSteps(door.ctx, [](Context& ctx) { runSetup(ctx); });
}

std::string row(TestDoor& door, int r) {
  std::string text = door.console.rowText(r);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

const std::string firstNodeFile =
    "*** Brambleholt Node 1 Data ***\r\n"
    "SYSOPFIRST \r\n"
    "SYSOPLAST \r\n"
    "BBSNAME \r\n"
    "BBSTYPE DOORSYS\r\n"
    "BBSDROP C:\r\n"
    "INTERNAL\r\n"
    ";COMPORT\r\n"
    "LOCKBAUD 0\r\n"
    "STATFORE 4\r\n"
    "STATBACK 7\r\n"
    "STATUS ON\r\n"
    "DIRECT\r\n";

// Runs setup; when the keys run out, the screen is read into `rows` and Q
// ends setup.
int runSetupAndLook(TestDoor& door, const std::string& keys, std::vector<std::string>& rows) {
  door.keyboard.push(keys);
  door.keyboard.onEmpty([&] {
    if (!rows.empty()) return;
    for (int r = 1; r <= 25; ++r) rows.push_back(row(door, r));
    door.keyboard.push("Q");
  });
  return runWithExitSteps(door.ctx, [](Context& ctx) { runSetup(ctx); });
}

TEST(NodeSetup, FirstRunCreatesNodeOneAndShowsTheMenu) {
  TestDoor door;
  std::vector<std::string> rows;
  EXPECT_EQ(runSetupAndLook(door, "", rows), 0);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(door.files.get("BH.1"), firstNodeFile);
  EXPECT_EQ(door.files.storedName("BH.1"), "BH.1");
  EXPECT_FALSE(door.files.exists("BH.X")) << "the lock is released";
  EXPECT_EQ(rows[0], std::string(26, ' ') + "*** BRAMBLEHOLT SETUP ***");
  EXPECT_EQ(rows[2], "  <A>  Node Number               1");
  EXPECT_EQ(rows[6], "  <E>  BBS Type                  DOORSYS");
  EXPECT_EQ(rows[8], "  <G>  Fossil                    Using Internal Com Routines");
  EXPECT_EQ(rows[10], "  <I>  Comport                   Read from Drop File");
  EXPECT_EQ(rows[14], "  <]>  Next Node");
  EXPECT_EQ(rows[18], "  I want to:");
  EXPECT_EQ(rows[20], "  BH.1 node data file created with above attributes.");
  EXPECT_EQ(row(door, 21), "") << "the first key clears the message";
  // Colours: the brackets light blue, the key letter light cyan, the label cyan, the value light cyan.
  EXPECT_EQ(door.console.cell(3, 3).attr & 0x0F, 9);
  EXPECT_EQ(door.console.cell(4, 3).attr & 0x0F, 11);
  EXPECT_EQ(door.console.cell(8, 3).attr & 0x0F, 3);
  EXPECT_EQ(door.console.cell(34, 3).attr & 0x0F, 11);
}

TEST(NodeSetup, NextNodeCopiesTheSettingsAndPreviousStopsAtZero) {
  TestDoor door;
  EXPECT_EQ(runSetupWith(door, "CMy Board\r]Q"), 0);
  std::string second = door.files.get("BH.2");
  EXPECT_NE(second.find("*** Brambleholt Node 2 Data ***\r\n"), std::string::npos);
  EXPECT_NE(second.find("BBSNAME My Board\r\n"), std::string::npos);
  EXPECT_NE(door.files.get("BH.1").find("BBSNAME My Board\r\n"), std::string::npos);

  TestDoor zero;
  EXPECT_EQ(runSetupWith(zero, "A0\r[[Q"), 0);
  EXPECT_TRUE(zero.files.exists("BH.0"));
  EXPECT_EQ(zero.files.all().size(), 2u);  // BH.1 and BH.0, nothing below 0
  EXPECT_EQ(row(zero, 3), "  <A>  Node Number               0");
}

TEST(NodeSetup, NodeNumberRefusesMinusAndBlankAndKeepsThreeCharacters) {
  TestDoor door;
  EXPECT_EQ(runSetupWith(door, "A-5\r 7\r12345\rQ"), 0);
  EXPECT_TRUE(door.files.exists("BH.123"));
  EXPECT_FALSE(door.files.exists("BH.-5"));
  EXPECT_FALSE(door.files.exists("BH. 7"));
  EXPECT_EQ(door.files.all().size(), 2u);
}

TEST(NodeSetup, StepsRefusedWithAReasonOnRowTwentyOne) {
  struct Case {
    const char* keys;
    const char* message;
  } cases[] = {
      {"A999\r]", "  Node 999 is the last node."},
      {"Aab\r]", "  Node ab is not a number; choose a node with A."},
      {"Aab\r[", "  Node ab is not a number; choose a node with A."},
  };
  for (const auto& c : cases) {
    TestDoor door;
    std::vector<std::string> rows;
    EXPECT_EQ(runSetupAndLook(door, c.keys, rows), 0) << c.keys;
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[20], c.message) << c.keys;
    EXPECT_EQ(door.files.all().size(), 2u) << c.keys;
  }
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
      {"EFQ", "BBSTYPE LOCAL\r\n", 7, "  <E>  BBS Type                  LOCAL"},
      {"EGQ", "BBSTYPE DOOR32\r\n", 7, "  <E>  BBS Type                  DOOR32"},
      {"G3Q", "XFOSSIL\r\n", 9, "  <G>  Fossil                    Using Extended Fossil Driver"},
      {"H7Q", "LOCKBAUD 57600\r\n", 10, "  <H>  Locked Baud Rate          57600"},
      {"I32\rQ", "COMPORT 2\r\n", 11, "  <I>  Comport                   2"},
      {"I2port1 03f8 4\rQ", "PORT1 03F8 4\r\n", 11, "  <I>  Comport                   port1 03f8 4"},
      {"I32\rI1Q", ";COMPORT\r\n", 11, "  <I>  Comport                   Read From Drop File"},
      {"Fc:\\bbs\rQ", "BBSDROP C:\\BBS\\\r\n", 8, "  <F>  BBS Drop File Path        C:\\BBS\\"},
      {"Fc:\\bbs\\\rQ", "BBSDROP C:\\BBS\\\r\n", 8, "  <F>  BBS Drop File Path        C:\\BBS\\"},
      {"F/home/bbs/node1/\rQ", "BBSDROP /HOME/BBS/NODE1/\r\n", 8, "  <F>  BBS Drop File Path        /HOME/BBS/NODE1/"},
      {"BJane Q Sysop\rQ", "SYSOPLAST Q Sysop\r\n", 4, "  <B>  Sysop Name                Jane Q Sysop"},
      {"E\rQ", "BBSTYPE DOORSYS\r\n", 7, "  <E>  BBS Type                  DOORSYS"},
      {"C\rQ", "BBSNAME \r\n", 5, "  <C>  BBS Name"},
  };
  for (const auto& c : cases) {
    TestDoor door;
    EXPECT_EQ(runSetupWith(door, c.keys), 0) << c.keys;
    EXPECT_NE(door.files.get("BH.1").find(c.expectedLine), std::string::npos)
        << c.keys << "\n" << door.files.get("BH.1");
    EXPECT_EQ(row(door, c.menuRow), c.menuText) << c.keys;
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
    for (int r = 19; r <= 24; ++r) shown.push_back(row(door, r));
    cursorX = door.console.whereX();
    cursorY = door.console.whereY();
    door.keyboard.push("GQ");
  });
  EXPECT_EQ(runWithExitSteps(door.ctx, [](Context& ctx) { runSetup(ctx); }), 0);
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[0], "<1> DoorSys   (Door.Sys) <6> PCBoard12 (PCBoard.Sys) <B> RBBS16+ (Dorinfo1.def)");
  EXPECT_EQ(shown[4], "<5> 2am-BBS (Jumper.Dat) <A> WildCat  (Callinfo.BBS) <F> LOCAL");
  EXPECT_EQ(shown[5], "Enter Drop File Type :" + std::string(32, ' ') + "<G> DOOR32  (Door32.Sys)");
  EXPECT_EQ(cursorX, 24);
  EXPECT_EQ(cursorY, 24);
  EXPECT_NE(door.files.get("BH.1").find("BBSTYPE DOOR32\r\n"), std::string::npos);
  EXPECT_EQ(row(door, 24), "") << "the prompt area is cleared after the choice";
}

TEST(NodeSetup, EnterAtADialogueChangesNothing) {
  TestDoor door;
  EXPECT_EQ(runSetupWith(door, "G\rH\rI\rB\rQ"), 0);
  EXPECT_EQ(door.files.get("BH.1"), firstNodeFile);
}

TEST(NodeSetup, WrittenFilesReadBackToTheSameMenu) {
  TestDoor door;
  EXPECT_EQ(runSetupWith(door, "JKI2port2 02f8 3\rE4Q"), 0);
  std::string written = door.files.get("BH.1");
  TestDoor again;
  again.files.put("BH.1", written);
  EXPECT_EQ(runSetupWith(again, "Q"), 0);
  EXPECT_EQ(again.files.get("BH.1"), written);
  EXPECT_EQ(row(again, 12), "  <J>  Status Line               OFF");
  EXPECT_EQ(row(again, 11), "  <I>  Comport                   PORT2 02F8 3");
  EXPECT_EQ(row(again, 7), "  <E>  BBS Type                  WWIV");
}

TEST(NodeSetup, TypedLinesAreFilteredAndCut) {
  TestDoor door;
  std::string keys = "C";
  keys += std::string("Bad\x01\x1b") + "`q" + std::string(60, 'x') + "\r";
  keys += "Q";
  EXPECT_EQ(runSetupWith(door, keys), 0);
  std::string file = door.files.get("BH.1");
  // Control characters never reach the file; the backtick stays in the value
  // and the line keeps 50 characters.
  EXPECT_NE(file.find("BBSNAME Bad`q" + std::string(45, 'x') + "\r\n"), std::string::npos) << file;
  // On screen the backtick and its letter vanish; the value runs to the
  // right edge and wraps from there.
  EXPECT_EQ(row(door, 5), "  <C>  BBS Name                  Bad" + std::string(44, 'x'));
}

TEST(NodeSetup, BadStatusOrBbsTypeEndsSilentlyAndReleasesTheLock) {
  for (const char* bad : {"STATUS MAYBE", "BBSTYPE NOTABBS", "BBSTYPE"}) {
    TestDoor door;
    std::string file = std::string("*** title ***\r\n") + bad + "\r\n";
    door.files.put("BH.1", file);
    EXPECT_EQ(runSetupWith(door, ""), 0) << bad;
    EXPECT_EQ(door.files.get("BH.1"), file) << bad;
    EXPECT_FALSE(door.files.exists("BH.X")) << bad;
    EXPECT_EQ(row(door, 21), "") << bad;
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
  EXPECT_EQ(s.dropPathText, "/HOME/BBS/");

  NodeSettings door32;
  ASSERT_TRUE(applyNodeFile("t\nBBSTYPE DOOR32\n;COMPORT\n", door32));
  EXPECT_EQ(door32.bbsTypeText, "DOOR32");
  EXPECT_EQ(door32.comportSetting, ";COMPORT");
  EXPECT_NE(nodeFileText(door32, true).find("BBSTYPE DOOR32\r\n"), std::string::npos);
}

}  // namespace
}  // namespace bh
