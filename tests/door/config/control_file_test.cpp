/*
 * Checks what readDoorInfo makes of a control file and the command line together. A test gives a
 * TestDoor its arguments and files, calls readDoorInfo, and looks at the resulting DoorInfo or at
 * the text on the test console. The arguments and files must be in place before the call. Runs
 * that have to end are seen as exceptions, RunTimeFailure for a missing file and ProgramExit for
 * an invalid parameter.
 */
#include "door/config/control_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_door.h"

namespace bh {
namespace {

// One row of the table below: its label on failure, the command line with the node first, the text
// of the node's file, and the checks on the result.
struct ControlCase {
  const char* what;
  std::vector<std::string> args;
  std::string file;  // BH.1
  std::function<void(const DoorInfo&)> check;
};

// Arguments go in before the read because switches and file lines are merged in one call; the
// outcome is left in d.ctx.door.
void readCase(TestDoor& d, const ControlCase& c) {
  d.ctx.args = c.args;
  d.files.put("BH.1", c.file);
  readDoorInfo(d.ctx.settings, "BH.1");
}

// The rows also fix the order of precedence: /C, /B and /P give way to a file line, while /L and
// /H win over BBSTYPE.
TEST(ReadDoorInfo, AppliesKeywordsSwitchesAndDefaults) {
  const ControlCase cases[] = {
      {"empty file keeps the defaults", {"1"}, "",
       [](const DoorInfo& i) {
         // Setup's NodeSettings starts from the same type, BBS name, lock speed and empty drop
         // path, so a default changed here has to be changed there as well.
         EXPECT_EQ(i.maxMinutes, 999);
         EXPECT_TRUE(i.colorOn);
         EXPECT_EQ(i.bbsType, BbsType::local);
         EXPECT_TRUE(i.statusLineOn);
         EXPECT_EQ(i.pauseCode.str(), "@PAUSE@");
         EXPECT_EQ(i.bbsName.str(), "Brambleholt BBS");
         EXPECT_TRUE(i.sysopFirstName.empty());
         EXPECT_EQ(i.lockedBaud, 0);
         EXPECT_TRUE(i.dropFilePath.empty());
       }},
      {"keyword and type word are case-blind", {"1"}, "bbstype doorsys\r\n",
       [](const DoorInfo& i) { EXPECT_EQ(i.bbsType, BbsType::doorSys); }},
      {"door32 and wildcat words", {"1"}, "BBSTYPE DOOR32\r\nCOMPORT 2\r\n",
       [](const DoorInfo& i) { EXPECT_EQ(i.bbsType, BbsType::door32); }},
      {"wildcat word", {"1"}, "BBSTYPE WildCat\r\n",
       [](const DoorInfo& i) { EXPECT_EQ(i.bbsType, BbsType::wildcat); }},
      {"a door server's callers and its tag", {"1"}, "BBSTYPE server\r\nSERVERTAG br[a]m`ble\r\n",
       [](const DoorInfo& i) {
         EXPECT_EQ(i.bbsType, BbsType::server);
         // The brackets and the backquote are dropped and the rest is put in capitals:
         // "br[a]m`ble" gives BRAMBLE.
         EXPECT_EQ(i.serverTag.str(), "BRAMBLE");
       }},
      {"the server's tag by default", {"1"}, "BBSTYPE SERVER\r\n",
       [](const DoorInfo& i) { EXPECT_EQ(i.serverTag.str(), "GUEST"); }},
      {"the rest keeps its case and inner spaces", {"1"}, "BBSNAME  The Quiet   Harbour  \r\n",
       [](const DoorInfo& i) { EXPECT_EQ(i.bbsName.str(), "The Quiet   Harbour"); }},
      {"sysop names and pause code", {"1"}, "SYSOPFIRST Ada\r\nSYSOPLAST Byron\r\nPAUSECODE <more>\r\n",
       [](const DoorInfo& i) {
         EXPECT_EQ(i.sysopFirstName.str(), "Ada");
         EXPECT_EQ(i.sysopLastName.str(), "Byron");
         EXPECT_EQ(i.pauseCode.str(), "<more>");
       }},
      {"BBSDROP keeps a path's case", {"1"}, "BBSDROP c:\\bbs\\Node1\\\r\n",
       [](const DoorInfo& i) { EXPECT_EQ(i.dropFilePath.str(), "c:\\bbs\\Node1\\"); }},
      {"BBSDROP with no value empties the path", {"1", "/PC:\\BBS"}, "BBSDROP\r\n",
       [](const DoorInfo& i) { EXPECT_TRUE(i.dropFilePath.empty()); }},
      {"PORT2 hex address and decimal IRQ", {"1"}, "PORT2 2e8 5\r\nPORT1 03F8 4\r\n",
       [](const DoorInfo& i) {
         // PORT2 fills index 1, one below its number. The address is read as hex in either case
         // and the IRQ as decimal.
         EXPECT_EQ(i.portAddress[1], 0x2E8);
         EXPECT_EQ(i.portIrq[1], 5);
         EXPECT_EQ(i.portAddress[0], 0x3F8);
       }},
      {"numbers that are not whole numbers read as 0", {"1"}, "STATFORE\r\nLOCKBAUD 19200bps\r\nSTATBACK x\r\n",
       [](const DoorInfo& i) {
         EXPECT_EQ(i.statusForeground, 0);
         // "19200bps" is not cut down to 19200: a word that is not wholly a number counts as 0.
         EXPECT_EQ(i.lockedBaud, 0);
         EXPECT_EQ(i.statusBackground, 0);
       }},
      {"numbers", {"1"}, "STATFORE 14\r\nSTATBACK 4\r\nMAXTIME 30\r\nLOCKBAUD 38400\r\nCOMPORT 1 ;modem\r\n",
       [](const DoorInfo& i) {
         EXPECT_EQ(i.statusForeground, 14);
         EXPECT_EQ(i.statusBackground, 4);
         EXPECT_EQ(i.maxMinutes, 30);
         EXPECT_EQ(i.lockedBaud, 38400);
         // The ";modem" after a space is a separate word and does not spoil the number.
         EXPECT_EQ(i.comPort, 1);
       }},
      {"comments and unknown keywords change nothing", {"1"},
       ";COMPORT 3\r\n ;COMPORT 3\r\n*** Brambleholt node setup ***\r\nCOMPORTS 3\r\n   \r\n",
       [](const DoorInfo& i) { EXPECT_EQ(i.comPort, 0); }},
      {"keywords are whole words", {"1"}, "MONO\r\nCOLOR1\r\n",
       [](const DoorInfo& i) {
         // COLOR1 is a keyword of its own, not COLOR with something after it, so it does not undo
         // MONO.
         EXPECT_FALSE(i.colorOn);
         EXPECT_TRUE(i.dorinfoGraphicsBump);
       }},
      {"flags", {"1"}, "FOSSIL\r\nDIGI\r\nNODIRECT\r\nSTATUS off\r\nnorip\r\n",
       [](const DoorInfo& i) {
         EXPECT_TRUE(i.callersNeverRip);
         // FOSSIL and DIGI set separate flags and neither clears the other; the extended flag
         // stays off without XFOSSIL.
         EXPECT_TRUE(i.useFossil);
         EXPECT_TRUE(i.useDigiBoard);
         EXPECT_FALSE(i.extendedFossil);
         EXPECT_TRUE(i.noDirectVideo);
         EXPECT_FALSE(i.statusLineOn);
       }},
      {"XFOSSIL, and a later DIRECT wins", {"1"}, "XFOSSIL\r\nNODIRECT\r\nDIRECT\r\n",
       [](const DoorInfo& i) {
         EXPECT_TRUE(i.useFossil);
         // XFOSSIL sets the plain fossil flag too, so code that tests for any fossil driver needs
         // just that one.
         EXPECT_TRUE(i.extendedFossil);
         // Lines act in file order, so DIRECT after NODIRECT takes it back.
         EXPECT_FALSE(i.noDirectVideo);
       }},
      {"the file overrides /C", {"1", "/C2"}, "COMPORT 3\r\n",
       [](const DoorInfo& i) { EXPECT_EQ(i.comPort, 3); }},
      {"/C and /B without a file line", {"1", "/c2", "/B57600"}, "",
       [](const DoorInfo& i) {
         // The switch letter is accepted in lower case, and its value follows with no space.
         EXPECT_EQ(i.comPort, 2);
         EXPECT_EQ(i.lockedBaud, 57600);
       }},
      {"/L acts after the file", {"1", "/L"}, "BBSTYPE DOORSYS\r\n",
       [](const DoorInfo& i) { EXPECT_EQ(i.bbsType, BbsType::local); }},
      {"/F and /H mean no drop file", {"1", "/h"}, "BBSTYPE DOORSYS\r\n",
       [](const DoorInfo& i) { EXPECT_EQ(i.bbsType, BbsType::none); }},
      {"/P gets a final separator and keeps its case", {"1", "/pc:\\bbs\\Node1"}, "",
       [](const DoorInfo& i) { EXPECT_EQ(i.dropFilePath.str(), "c:\\bbs\\Node1\\"); }},
      {"/P keeps a Linux path's final slash", {"1", "/P/home/bbs/"}, "",
       [](const DoorInfo& i) { EXPECT_EQ(i.dropFilePath.str(), "/home/bbs/"); }},
      {"a later BBSDROP replaces /P", {"1", "/PC:\\A"}, "BBSDROP D:\\B\\\r\n",
       [](const DoorInfo& i) { EXPECT_EQ(i.dropFilePath.str(), "D:\\B\\"); }},
      {"/R /V /W", {"1", "/r", "/V", "/w", "/X", "/"}, "",
       [](const DoorInfo& i) {
         EXPECT_FALSE(i.callersNeverRip) << "only NORIP and /N say it";
         // The arguments also hold "/X" and a bare "/", neither of which stops the run or disturbs
         // these results.
         EXPECT_TRUE(i.localRipRequested);
         EXPECT_TRUE(i.localScreenOff);
         EXPECT_TRUE(i.keepMultitaskerType);
       }},
      {"/N: callers are never RIP terminals", {"1", "/n"}, "",
       [](const DoorInfo& i) {
         // The switch sets the same flag as the NORIP line in the file.
         EXPECT_TRUE(i.callersNeverRip);
         EXPECT_FALSE(i.localRipRequested);
       }},
      {"SCREENREADER alone or ON: the screen-reader mode for every caller", {"1"}, "SCREENREADER\r\n",
       [](const DoorInfo& i) {
         EXPECT_TRUE(i.screenReader);
         EXPECT_FALSE(i.askScreenReader);
       }},
      {"SCREENREADER ASK: asked at the logon", {"1"}, "screenreader ask\r\n",
       [](const DoorInfo& i) {
         // Asking and being on are two flags, and ASK leaves the mode itself off until the caller
         // has answered.
         EXPECT_FALSE(i.screenReader);
         EXPECT_TRUE(i.askScreenReader);
       }},
      {"a later SCREENREADER OFF wins", {"1"}, "SCREENREADER ON\r\nSCREENREADER OFF\r\n",
       [](const DoorInfo& i) {
         EXPECT_FALSE(i.screenReader);
         EXPECT_FALSE(i.askScreenReader);
       }},
      {"LF-only and CR-only line ends, no final line end", {"1"}, "COMPORT 2\nSTATFORE 3\rMAXTIME 45",
       [](const DoorInfo& i) {
         EXPECT_EQ(i.comPort, 2);
         EXPECT_EQ(i.statusForeground, 3);
         // The last line counts although the text stops without a line end.
         EXPECT_EQ(i.maxMinutes, 45);
       }},
      {"a tab is part of a word", {"1"}, "COMPORT\t2\r\nMAXTIME 5\t\r\n",
       [](const DoorInfo& i) {
         // The tab joins "COMPORT" and "2" into one unknown word, so the port stays 0.
         EXPECT_EQ(i.comPort, 0);
         // Here the keyword is known but "5" with a tab is no number, so the result is 0 and not
         // the default 999.
         EXPECT_EQ(i.maxMinutes, 0);
       }},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new door for each row, so no setting, file or screen text carries over.
    TestDoor d;
    readCase(d, c);
    c.check(d.ctx.door);
  }
}

TEST(ReadDoorInfo, ClampsOutOfRangeValuesWithOneWarningEach) {
  TestDoor d;
  d.ctx.args = {"1", "/C300"};
  // MAXTIME stands twice to test both ends of its range: -5 becomes 0, then 70000 becomes 65535,
  // which is the value left. 1FFFF is hex for 131071, above the 65535 a port address may have.
  d.files.put("BH.1", "STATFORE 300\r\nMAXTIME -5\r\nPORT3 1FFFF 999\r\nMAXTIME 70000\r\n");
  readDoorInfo(d.ctx.settings, "BH.1");
  EXPECT_EQ(d.ctx.door.comPort, 255);
  EXPECT_EQ(d.ctx.door.statusForeground, 255);
  EXPECT_EQ(d.ctx.door.portAddress[2], 0xFFFF);
  EXPECT_EQ(d.ctx.door.portIrq[2], 255);
  EXPECT_EQ(d.ctx.door.maxMinutes, 65535);
  // In the order they are raised: /C comes first because that switch is read before the file, then
  // the file's lines from top to bottom.
  const char* expected[] = {
      "Warning: /C 300 is out of range; 255 is used.",
      "Warning: STATFORE 300 is out of range; 255 is used.",
      "Warning: MAXTIME -5 is out of range; 0 is used.",
      "Warning: PORT3 address 131071 is out of range; 65535 is used.",
      "Warning: PORT3 IRQ 999 is out of range; 255 is used.",
      "Warning: MAXTIME 70000 is out of range; 65535 is used.",
  };
  for (int row = 1; row <= 6; ++row) {
    std::string text = d.console.rowText(row);
    // Console rows come padded with blanks, which are cut off before comparing. On a blank row
    // npos + 1 wraps to 0 and leaves an empty string.
    EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), expected[row - 1]);
  }
  // An untouched seventh row shows that no value was warned about twice.
  EXPECT_EQ(d.console.rowText(7), std::string(80, ' '));
}

TEST(ReadDoorInfo, NameSuffixGoesBeforeTheExtension) {
  EXPECT_EQ(insertNameSuffix("BH.12", "A"), "BHA.12");
  EXPECT_EQ(insertNameSuffix("BH.1", "XY"), "BHXY.1");
  // The dot in "DOORS.D" belongs to a folder, so the suffix goes to the end of the name.
  EXPECT_EQ(insertNameSuffix("C:\\DOORS.D\\BH", "X"), "C:\\DOORS.D\\BHX");
  EXPECT_EQ(insertNameSuffix("/home/bbs/bh.3", "Q"), "/home/bbs/bhQ.3");

  TestDoor d;
  // Two letters of "/MABC" count, which makes the name BHAB.12. The plain BH.12 is there too, with
  // another port, so the result tells which file was read.
  d.ctx.args = {"12", "/MABC"};
  d.files.put("BHAB.12", "COMPORT 4\r\n");
  d.files.put("BH.12", "COMPORT 1\r\n");
  readDoorInfo(d.ctx.settings, "BH.12");
  EXPECT_EQ(d.ctx.door.comPort, 4);
}

TEST(ReadDoorInfo, FallsBackToDoorioCtl) {
  TestDoor d;
  d.ctx.args = {"5"};
  // BH.5 is not put there, so its settings come from this file. Setup's settingsWithoutFile
  // follows the same fallback.
  d.files.put("DOORIO.CTL", "MAXTIME 20\r\n");
  readDoorInfo(d.ctx.settings, "BH.5");
  EXPECT_EQ(d.ctx.door.maxMinutes, 20);
}

TEST(ReadDoorInfo, MissingFileIsAnInputFailureNamingTheBuiltName) {
  TestDoor d;
  d.ctx.args = {"7", "/MZ"};
  try {
    readDoorInfo(d.ctx.settings, "BH.7");
    // Reached when nothing was thrown; without it a run that wrongly went on would not be reported
    // as such.
    FAIL() << "a missing control file must end the run";
  } catch (const RunTimeFailure& f) {
    EXPECT_EQ(f.code, 104);
  }
  // The message names the file with its /M suffix, BHZ.7, not the BH.7 passed in. It is on the
  // screen before the exception leaves, so it can be read here.
  EXPECT_EQ(trimmedRow(d, 1), "ERROR: Configuration file, BHZ.7, is missing!");
  EXPECT_EQ(d.console.bellCount(), 4);
  EXPECT_EQ(d.clock.delayed, 2000);
}

TEST(ReadDoorInfo, InvalidTypeOrStatusEndsWithCodeZero) {
  // Besides unknown words, the list has BBSTYPE without a value and a SERVERTAG that is empty once
  // its brackets are dropped.
  for (const char* file : {"BBSTYPE MAXIMUS\r\n", "BBSTYPE\r\n", "STATUS MAYBE\r\n", "SERVERTAG []\r\n",
                           "SCREENREADER MAYBE\r\n"}) {
    SCOPED_TRACE(file);
    TestDoor d;
    d.ctx.args = {"1"};
    d.files.put("BH.1", file);
    try {
      readDoorInfo(d.ctx.settings, "BH.1");
      FAIL() << "an invalid parameter must end the run";
    } catch (const ProgramExit& e) {
      // An invalid parameter ends with code 0, unlike the missing file above, as setup also does
      // for a BBSTYPE or STATUS it does not know.
      EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(trimmedRow(d, 1), "ERROR: Invalid parameter");
    // The count holds for one message because the door is made anew for each file text.
    EXPECT_EQ(d.console.bellCount(), 4);
  }
}

TEST(ReadDoorInfo, DropPathNamingAFileStandsForItsFolder) {
  struct Case {
    const char* how;
    std::vector<std::string> args;
    const char* file;
    const char* expected;
  };
  const Case cases[] = {
      {"/P naming the drop file", {"1", "/P/home/bbs/node1/door.sys"}, "", "/home/bbs/node1/"},
      {"BBSDROP naming the drop file", {"1"}, "BBSDROP /home/bbs/node1/DOOR.SYS\r\n", "/home/bbs/node1/"},
      {"BBSDROP naming a folder without a final slash", {"1"}, "BBSDROP /home/bbs/node1\r\n", "/home/bbs/node1/"},
      // Never "/home/bbs/node9DOOR32.SYS": a name with nothing there is a (missing) folder...
      {"a path naming nothing is a folder", {"1"}, "BBSDROP /home/bbs/node9\r\n", "/home/bbs/node9/"},
      // ... unless it is a drop file's name, which stands for its folder.
      {"a missing drop file stands for its folder", {"1"}, "BBSDROP /home/bbs/Node9/door32.sys\r\n",
       "/home/bbs/Node9/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TestDoor d;
    // This file makes node1 an existing folder. Nothing is put under node9, so the last two rows
    // are decided by the name alone.
    d.files.put("/home/bbs/node1/door.sys", "COM1:\r\n");
    d.ctx.args = c.args;
    d.files.put("BH.1", c.file);
    readDoorInfo(d.ctx.settings, "BH.1");
    // The path comes out with a final slash in all rows, ready for a file name to be added.
    EXPECT_EQ(d.ctx.door.dropFilePath.str(), c.expected);
  }
}

TEST(ReadDoorInfo, LongAndBinaryLinesAreHarmless) {
  TestDoor d;
  d.ctx.args = {"1"};
  std::string file = "BBSNAME " + std::string(100000, 'x') + "\r\n";
  // The length is passed because the text holds a zero byte, at which a plain C string would stop:
  // nine characters, the zero, CR and LF make 12.
  file += std::string("COMPORT 2\0\r\n", 12);
  file += "SYSOPFIRST \x01\xff\x1a\r\n";
  file += "MAXTIME 99999999999999999999999\r\n";
  d.files.put("BH.1", file);
  readDoorInfo(d.ctx.settings, "BH.1");
  // The name is cut to 70 characters, and the lines after this very long one are still read.
  EXPECT_EQ(d.ctx.door.bbsName.str(), std::string(70, 'x'));
  EXPECT_EQ(d.ctx.door.comPort, 0);  // "2\0" is not a number
  // Control and high bytes are kept as they are. The 0x1A does not end the file either, since the
  // MAXTIME line after it takes effect.
  EXPECT_EQ(d.ctx.door.sysopFirstName.str(), "\x01\xff\x1a");
  // A number too long for an integer reads as 0; it is not clamped to 65535 with a warning as
  // 70000 is.
  EXPECT_EQ(d.ctx.door.maxMinutes, 0);
}

// Inputs the fuzz target found faults with; each must read without a fault.
TEST(ReadDoorInfo, FuzzFindingsReadCleanly) {
  // BH_TESTS_DIR has to be defined by the build as the folder of the tests.
  const std::filesystem::path fixtures = std::filesystem::path(BH_TESTS_DIR) / "door/config/fixtures";
  struct Case {
    const char* file;
    std::function<void(const DoorInfo&)> check;
  };
  const Case cases[] = {
      // An 18-digit hex address (overflowed while read), then a 15-digit one.
      {"control_long_hex_port.bin", [](const DoorInfo& i) { EXPECT_EQ(i.portAddress[2], 0xFFFF); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Binary mode keeps the bytes as stored, with no line-end conversion on Windows.
    std::ifstream in(fixtures / c.file, std::ios::binary);
    // Stops here when the file cannot be opened; an empty text would otherwise fail the check
    // below for a misleading reason.
    ASSERT_TRUE(in) << "missing fixture";
    // The parentheses around the first argument are needed: without them this line would declare a
    // function, not a string.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TestDoor d;
    d.ctx.args = {"1"};
    d.files.put("BH.1", content);
    readDoorInfo(d.ctx.settings, "BH.1");
    c.check(d.ctx.door);
  }
}

}  // namespace
}  // namespace bh
