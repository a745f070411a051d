/*
 * Puts made-up drop files of the BBS types into a TestDoor, runs readDropFile and checks the
 * DoorInfo it leaves behind. Field tests hand a list of DropCase rows to runCases, which gives
 * each row its own door, so no value leaks from one case to the next. The type, the node argument
 * and the drop path must be set before the read, because they decide which reader runs and which
 * file it opens. Tests of warnings, error texts and early exits build their doors themselves,
 * since they also look at the screen or catch the exception that ends the run.
 */
#include "door/dropfiles/drop_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "door/dropfiles/drop_file_fixtures.h"
#include "support/test_door.h"

namespace bh {
namespace {

// One file and what must come of it. The label what is shown when a check fails, fileName is
// joined to the door's drop path, and check sees the door's settings after the read.
struct DropCase {
  const char* what;
  BbsType type;
  const char* fileName;
  std::string content;
  std::function<void(const DoorInfo&)> check;
};

// The setup runs after the type and the arguments are set but before the file is put, since it may
// change dropFilePath and the file has to land in the changed path. The argument 3 is the node
// number, which is why the node-numbered cases below use DORINFO3.DEF.
void runCases(const std::vector<DropCase>& cases, const std::function<void(TestDoor&)>& setup = {}) {
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestDoor d;
    d.ctx.args = {"3"};
    d.ctx.door.bbsType = c.type;
    if (setup) setup(d);
    d.files.put(std::string(d.ctx.door.dropFilePath) + c.fileName, c.content);
    readDropFile(d.ctx.dropFileReading);
    c.check(d.ctx.door);
  }
}

// Gives the rows a reader that is not null; the test checks the table and never calls it.
void readNothing(DropFileReading&) {}

// The check that makes a BBS type without a reader fail to compile.
TEST(DropFileReaders, EveryBbsTypeNeedsItsReaderInItsRow) {
  // Takes its rows from bbsTypes in their own order, so this table is complete by construction and
  // stays so when a type is added.
  std::vector<DropFileReaderRow> full;
  for (const BbsTypeFacts& row : bbsTypes) full.push_back({row.type, readNothing});
  EXPECT_TRUE(readsEveryBbsType(full));
  std::vector<DropFileReaderRow> missing(full.begin(), full.end() - 1);
  // Each copy breaks one rule: a row for every type, a reader in each row, the same order as
  // bbsTypes, and no row beyond the last. The swap holds the right types with valid readers, so
  // only a check of the order can refuse it.
  std::vector<DropFileReaderRow> noReader = full, swapped = full, extra = full;
  noReader[5].read = nullptr;
  std::swap(swapped[3], swapped[4]);
  extra.push_back(full.back());
  for (const auto* bad : {&missing, &noReader, &swapped, &extra}) EXPECT_FALSE(readsEveryBbsType(*bad));
}

// A DOOR.SYS as a BBS package of today writes it, all 52 lines.
const std::vector<std::string> fullDoorSys = {
    "COM1:", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", "ada king lovelace", "London, UK",
    "555-1234", "555-5678", "", "100", "42", "12/21/26", "3600", "60", "GR", "24", "N", "1,2,3",
    "1", "12/31/99", "5", "Y", "0", "0", "0", "32768", "12/21/26", "C:\\BBS\\MSG", "C:\\BBS\\FILE",
    "Sysop Name", "Ada", "00:05", "Y", "Y", "Y", "14", "32768", "12/20/26", "10:00", "10:30",
    "32768", "0", "0", "0", "Comment", "0", "100"};

TEST(DoorSys, ReadsPortSpeedNameTimeAndGraphics) {
  runCases({
      {"full 52-line file", BbsType::doorSys, "DOOR.SYS", joinLines(fullDoorSys),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.comPort, 1);
         EXPECT_FALSE(i.localMode);
         EXPECT_EQ(i.baudRate, 38400);
         EXPECT_EQ(i.userFirstName.str(), "ADA");
         // The first word is the first name, and the words after it are joined without their
         // spaces: "ada king lovelace" gives ADA and KINGLOVELACE.
         EXPECT_EQ(i.userLastName.str(), "KINGLOVELACE");
         EXPECT_EQ(i.securityLevel, 100);
         EXPECT_EQ(i.minutesLeft, 60);
         EXPECT_EQ(i.graphicsMode, 3);
         EXPECT_TRUE(i.ansiCapable);
         EXPECT_EQ(i.nodeNumber, 3);
       }},
      {"lower-case name, LF-only line ends", BbsType::doorSys, "door.sys", joinLines(fullDoorSys, "\n"),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.comPort, 1);
         EXPECT_EQ(i.minutesLeft, 60);
         EXPECT_EQ(i.userFirstName.str(), "ADA");
       }},
      {"local form", BbsType::doorSys, "DOOR.SYS", textFile({{1, "COM0:"}, {5, "0"}, {10, "Local"}, {19, "45"}}),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.comPort, 0);
         // Port 0 makes the caller local. The name "Local" gets no special treatment and is
         // upper-cased like another.
         EXPECT_TRUE(i.localMode);
         EXPECT_EQ(i.userFirstName.str(), "LOCAL");
         EXPECT_EQ(i.minutesLeft, 45);
         EXPECT_EQ(i.graphicsMode, 1);
         EXPECT_FALSE(i.ansiCapable);
       }},
      {"COM1 without a colon, RIP", BbsType::doorSys, "DOOR.SYS", textFile({{1, "COM1"}, {20, "RIP"}}),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.comPort, 1);
         EXPECT_EQ(i.graphicsMode, 5);
         // RIP gives mode 5, and the ANSI flag is on for it as well.
         EXPECT_TRUE(i.ansiCapable);
       }},
      {"COM10: is no number", BbsType::doorSys, "DOOR.SYS", textFile({{1, "COM10:"}, {20, "gr"}}),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.comPort, 0);
         EXPECT_TRUE(i.localMode);
         EXPECT_EQ(i.graphicsMode, 1);
       }},
      {"missing lines read as empty", BbsType::doorSys, "DOOR.SYS", "COM2:",
       [](const DoorInfo& i) {
         // The only line has no line end and is still read; the lines after it give 0 minutes and
         // an empty name.
         EXPECT_EQ(i.comPort, 2);
         EXPECT_EQ(i.minutesLeft, 0);
         EXPECT_TRUE(i.userFirstName.empty());
       }},
      {"CR-only line ends", BbsType::doorSys, "DOOR.SYS", joinLines(fullDoorSys, "\r"),
       [](const DoorInfo& i) { EXPECT_EQ(i.minutesLeft, 60); }},
      {"a name longer than the field is cut", BbsType::doorSys, "DOOR.SYS",
       textFile({{1, "COM1:"}, {10, std::string(40, 'a') + " " + std::string(40, 'b')}}),
       [](const DoorInfo& i) {
         // First and last name are cut separately, each to 30 characters, so a long first name
         // takes no room from the last.
         EXPECT_EQ(i.userFirstName.str(), std::string(30, 'A'));
         EXPECT_EQ(i.userLastName.str(), std::string(30, 'B'));
       }},
  });
}

// The cap is the control file's limit, and 0 is a real limit: 90 minutes become 60 under a cap of
// 60 and 0 under a cap of 0, not unlimited time.
TEST(DoorSys, MinutesAreCappedAtMaxTime) {
  runCases({{"90 minutes, MAXTIME 60", BbsType::doorSys, "DOOR.SYS", textFile({{1, "COM1:"}, {19, "90"}}),
             [](const DoorInfo& i) { EXPECT_EQ(i.minutesLeft, 60); }}},
           [](TestDoor& d) { d.ctx.door.maxMinutes = 60; });
  runCases({{"MAXTIME 0", BbsType::doorSys, "DOOR.SYS", textFile({{1, "COM1:"}, {19, "90"}}),
             [](const DoorInfo& i) { EXPECT_EQ(i.minutesLeft, 0); }}},
           [](TestDoor& d) { d.ctx.door.maxMinutes = 0; });
}

TEST(DropFiles, OutOfRangeValuesAreClampedWithOneWarningEach) {
  TestDoor d;
  d.ctx.args = {"1"};
  d.ctx.door.bbsType = BbsType::doorSys;
  d.files.put("DOOR.SYS", textFile({{1, "COM1:"}, {5, "99999999999"}, {15, "-5"}, {19, "40000"}}));
  readDropFile(d.ctx.dropFileReading);
  EXPECT_EQ(d.ctx.door.baudRate, 2147483647);
  EXPECT_EQ(d.ctx.door.securityLevel, 0);
  EXPECT_EQ(d.ctx.door.minutesLeft, 999);  // 32767, then the cap
  EXPECT_EQ(trimmedRow(d, 1), "Opening \"DOOR.SYS\".");
  EXPECT_EQ(trimmedRow(d, 2), "Warning: DOOR.SYS line 5 99999999999 is out of range; 2147483647 is used.");
  EXPECT_EQ(trimmedRow(d, 3), "Warning: DOOR.SYS line 15 -5 is out of range; 0 is used.");
  EXPECT_EQ(trimmedRow(d, 4), "Warning: DOOR.SYS line 19 40000 is out of range; 32767 is used.");
  // Row 5 is empty, so the later cut from 32767 to 999 brings no warning of its own.
  EXPECT_EQ(trimmedRow(d, 5), "");
}

// Leading spaces and a sign are accepted, but one character after the digits, even a space, turns
// the whole value into 0. A negative number passes unchanged, because -45 fits the 16-bit range
// and the cap only limits upwards.
TEST(DoorSys, NumbersWithSignsSpacesOrUnits) {
  struct Case {
    std::string minutes;
    std::int16_t expected;
  };
  // The literal with the zero byte is written in two pieces because "\05" would be one octal
  // escape, and it carries its length of 3 because the string would otherwise end at the zero.
  const Case cases[] = {{"+45", 45}, {"  45", 45}, {"-45", -45}, {"45 min", 0}, {"45 ", 0},
                        {"4 5", 0},  {std::string("4\0" "5", 3), 0}, {"", 0}, {"\xff\x1a", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    TestDoor d;
    d.ctx.door.bbsType = BbsType::doorSys;
    d.files.put("DOOR.SYS", textFile({{1, "COM1:"}, {19, c.minutes}}));
    readDropFile(d.ctx.dropFileReading);
    EXPECT_EQ(d.ctx.door.minutesLeft, c.expected);
  }
}

// The lines are far longer than the reader keeps, and the file must still be read to its end
// without an exception.
TEST(DoorSys, HugeLinesAndBinaryJunkAreCutNotFatal) {
  TestDoor d;
  d.ctx.door.bbsType = BbsType::doorSys;
  std::string junk;
  for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>(i * 37 % 256));
  d.files.put("DOOR.SYS", textFile({{1, "COM1:" + std::string(100000, '9')}, {10, std::string(100000, 'a')},
                                    {12, junk}, {19, "30"}}));
  readDropFile(d.ctx.dropFileReading);
  // The line is cut to 255 characters: "COM1:" and 250 nines. Taking out COM and the colon leaves
  // the 1 and the nines, 251 digits, which give port 0.
  EXPECT_EQ(d.ctx.door.comPort, 0);  // 251 digits after the deletions: no number
  EXPECT_EQ(d.ctx.door.userFirstName.str(), std::string(30, 'A'));
}

// These formats differ in which line holds a value and in how strictly they compare words such as
// TRUE, so each has a full case and then short ones for its special rules.
TEST(TextDropFiles, ReadTheirLines) {
  runCases({
      {"SFDOORS.DAT", BbsType::spitfire, "sfdoors.dat",
       textFile({{2, "ada lovelace"}, {5, "19200"}, {6, "2"}, {7, "50"}, {10, "true"}, {11, "80"}}),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.userFirstName.str(), "ADA");
         EXPECT_EQ(i.baudRate, 19200);
         EXPECT_EQ(i.comPort, 2);
         EXPECT_FALSE(i.localMode);
         EXPECT_EQ(i.minutesLeft, 50);
         EXPECT_EQ(i.graphicsMode, 3);
         EXPECT_EQ(i.securityLevel, 80);
       }},
      {"SFDOORS.DAT: the port decides local mode", BbsType::spitfire, "SFDOORS.DAT",
       textFile({{5, "0"}, {6, "1"}, {10, "FALSE"}}),
       [](const DoorInfo& i) {
         EXPECT_FALSE(i.localMode);
         EXPECT_EQ(i.graphicsMode, 1);
       }},
      {"JUMPER.DAT", BbsType::twoAm, "jumper.dat",
       textFile({{5, "Ada"}, {6, "Lovelace"}, {8, "33"}, {9, "3"}, {10, "2400"}, {15, "TRUE"}, {16, "FALSE"}}),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.userFirstName.str(), "ADA");
         EXPECT_EQ(i.userLastName.str(), "LOVELACE");
         EXPECT_EQ(i.minutesLeft, 33);
         EXPECT_EQ(i.comPort, 3);
         EXPECT_EQ(i.baudRate, 2400);
         EXPECT_FALSE(i.localMode);
         EXPECT_EQ(i.graphicsMode, 2);
         EXPECT_EQ(i.securityLevel, 0);
       }},
      {"JUMPER.DAT graphics: 16 TRUE is ANSI, other 16 plain", BbsType::twoAm, "JUMPER.DAT",
       textFile({{9, "0"}, {10, "2400"}, {15, "FALSE"}, {16, "TRUE"}}),
       [](const DoorInfo& i) {
         // The speed is 2400, but port 0 alone makes the caller local.
         EXPECT_TRUE(i.localMode);
         EXPECT_EQ(i.graphicsMode, 3);
       }},
      {"JUMPER.DAT plain", BbsType::twoAm, "JUMPER.DAT", textFile({{15, "TRUE"}, {16, "false"}}),
       [](const DoorInfo& i) { EXPECT_EQ(i.graphicsMode, 1); }},
      {"TRIBBS.SYS locks the speed", BbsType::triBbs, "tribbs.sys",
       textFile({{2, "Ada Lovelace"}, {6, "Y"}, {7, "25"}, {12, "1"}, {13, "2400"}, {14, "38400"}}),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.userLastName.str(), "LOVELACE");
         EXPECT_EQ(i.graphicsMode, 3);
         EXPECT_EQ(i.minutesLeft, 25);
         EXPECT_EQ(i.comPort, 1);
         EXPECT_EQ(i.baudRate, 38400);
         EXPECT_EQ(i.lockedBaud, 38400);
         EXPECT_FALSE(i.localMode);
       }},
      {"CHAIN.TXT", BbsType::wwiv, "CHAIN.TXT",
       textFile({{2, "ada lovelace"}, {11, "90"}, {14, "1"}, {15, "1"}, {16, "  3659.75"}, {20, "14400"},
                 {21, "2"}, {22, "The Harbour"}, {23, "Grace Brewster Hopper"}}),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.userFirstName.str(), "ADA");
         EXPECT_EQ(i.securityLevel, 90);
         EXPECT_EQ(i.graphicsMode, 3);
         EXPECT_TRUE(i.ansiCapable);
         EXPECT_FALSE(i.localMode);
         // The value is in seconds with a fraction, and leading spaces are allowed. Whole minutes
         // are cut, not rounded: 3659.75 / 60 is 60.996, which gives 60.
         EXPECT_EQ(i.minutesLeft, 60);
         EXPECT_EQ(i.baudRate, 14400);
         EXPECT_EQ(i.comPort, 2);
         // The BBS name keeps its case and its spaces. The sysop's name keeps its case but is
         // split like a caller's, so the words after the first run together.
         EXPECT_EQ(i.bbsName.str(), "The Harbour");
         EXPECT_EQ(i.sysopFirstName.str(), "Grace");
         EXPECT_EQ(i.sysopLastName.str(), "BrewsterHopper");
       }},
      {"CHAIN.TXT local, plain, comma fraction", BbsType::wwiv, "chain.txt",
       textFile({{14, "0"}, {15, "0"}, {16, "600,5"}}),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.graphicsMode, 1);
         EXPECT_TRUE(i.localMode);
         // A comma ends the whole seconds as a point does: "600,5" counts as 600 s, which is 10
         // minutes.
         EXPECT_EQ(i.minutesLeft, 10);
       }},
      {"CHAIN.TXT seconds out of range read as 0", BbsType::wwiv, "chain.txt", textFile({{16, "99999.0"}}),
       [](const DoorInfo& i) { EXPECT_EQ(i.minutesLeft, 0); }},
      {"INFO.BBS", BbsType::phoenix, "INFO.BBS",
       textFile({{1, "ada lovelace of the long surname here"}, {2, "9600"}, {3, "2"}, {4, "70"}, {5, "false"},
                 {7, "42"}, {8, "TRUE"}, {9, "x"}}),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.userFirstName.str(), "ADA");
         // The cut comes before the split: the 25 characters are "ada lovelace of the long " with
         // the last space, and the words after "ada" are then joined.
         EXPECT_EQ(i.userLastName.str(), "LOVELACEOFTHELONG");  // first 25 characters only
         EXPECT_EQ(i.baudRate, 9600);
         EXPECT_EQ(i.comPort, 2);
         EXPECT_EQ(i.securityLevel, 70);
         EXPECT_FALSE(i.localMode);
         EXPECT_EQ(i.minutesLeft, 42);
         EXPECT_EQ(i.graphicsMode, 3);
       }},
      {"INFO.BBS local", BbsType::phoenix, "info.bbs", textFile({{5, "True"}, {8, "true"}}),
       [](const DoorInfo& i) {
         EXPECT_TRUE(i.localMode);
         EXPECT_EQ(i.graphicsMode, 1);
       }},
      {"CALLINFO.BBS", BbsType::wildcat, "callinfo.bbs",
       textFile({{1, "ada lovelace"}, {2, "3"}, {4, "60"}, {5, "30"}, {6, "COLOR"}, {29, "COM2"}}),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.userLastName.str(), "LOVELACE");
         EXPECT_EQ(i.baudRate, 9600);
         EXPECT_EQ(i.securityLevel, 60);
         EXPECT_EQ(i.minutesLeft, 30);
         EXPECT_EQ(i.graphicsMode, 3);
         EXPECT_EQ(i.comPort, 2);
         EXPECT_FALSE(i.localMode);
       }},
      {"CALLINFO.BBS speed line 31, local by code 5", BbsType::wildcat, "CALLINFO.BBS",
       textFile({{2, "5"}, {6, "MONO"}, {31, "57600"}}),
       [](const DoorInfo& i) {
         EXPECT_TRUE(i.localMode);
         EXPECT_EQ(i.baudRate, 57600);
         EXPECT_EQ(i.graphicsMode, 1);
       }},
      {"CALLINFO.BBS local by line 28 or COM0", BbsType::wildcat, "CALLINFO.BBS",
       textFile({{2, "0"}, {28, "LOCAL"}}),
       [](const DoorInfo& i) {
         EXPECT_TRUE(i.localMode);
         EXPECT_EQ(i.baudRate, 2400);
       }},
      {"CALLINFO.BBS COM0", BbsType::wildcat, "CALLINFO.BBS", textFile({{2, "4"}, {29, "COM0"}}),
       [](const DoorInfo& i) {
         EXPECT_TRUE(i.localMode);
         EXPECT_EQ(i.baudRate, 19200);
       }},
  });
}

TEST(Dorinfo, ReadsPortSpeedNamesAndGraphics) {
  // Only the speed and the graphics vary. The spaces around 100 and 45 are there on purpose: this
  // reader strips them, whereas a space after the minutes of a DOOR.SYS makes them 0.
  auto dorinfo = [](const std::string& speed, const std::string& graphics) {
    return textFile({{1, "The Harbour"}, {2, "GRACE"}, {3, "HOPPER"}, {4, "COM2"}, {5, speed}, {6, "0"},
                     {7, "Ada"}, {8, "Lovelace"}, {9, "London"}, {10, graphics}, {11, " 100 "}, {12, " 45  "}});
  };
  runCases({
      {"node-numbered file", BbsType::qbbs, "dorinfo3.def", dorinfo("2400 BAUD,N,8,1", "2"),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.comPort, 2);
         // The speed is the number in front of the word BAUD; the rest of the line is not needed.
         // Without that word, as in the "2400" case below, the speed is 0 and the caller is local.
         EXPECT_EQ(i.baudRate, 2400);
         EXPECT_FALSE(i.localMode);
         EXPECT_EQ(i.userFirstName.str(), "ADA");
         EXPECT_EQ(i.userLastName.str(), "LOVELACE");
         EXPECT_EQ(i.graphicsMode, 3);
         EXPECT_EQ(i.securityLevel, 100);
         EXPECT_EQ(i.minutesLeft, 45);
       }},
      {"DORINFO1.DEF for RBBS1", BbsType::rbbs1, "DORINFO1.DEF", dorinfo("38400 BAUD,N,8,1", "1"),
       [](const DoorInfo& i) {
         // The door still runs as node 3 here, so this type opens DORINFO1.DEF whatever the node
         // is.
         EXPECT_EQ(i.baudRate, 38400);
         EXPECT_EQ(i.graphicsMode, 2);
       }},
      {"LOCAL BAUD", BbsType::qbbs, "DORINFO3.DEF", dorinfo("LOCAL BAUD", "0"),
       [](const DoorInfo& i) {
         EXPECT_TRUE(i.localMode);
         EXPECT_EQ(i.baudRate, 0);
         EXPECT_EQ(i.graphicsMode, 1);
       }},
      {"QUICK bumps the graphics", BbsType::quick, "DORINFO3.DEF", dorinfo("0 BAUD,N,8,1", "1"),
       [](const DoorInfo& i) {
         EXPECT_TRUE(i.localMode);
         // The file says 1, which becomes 2, and the bump makes it 3. The QUICK type sets the flag
         // by itself and leaves it set.
         EXPECT_EQ(i.graphicsMode, 3);
         EXPECT_TRUE(i.dorinfoGraphicsBump);
       }},
      {"no BAUD on line 5 means local", BbsType::qbbs, "DORINFO3.DEF", dorinfo("2400", "0"),
       [](const DoorInfo& i) {
         EXPECT_TRUE(i.localMode);
         EXPECT_EQ(i.baudRate, 0);
       }},
      {"graphics 255 does not wrap", BbsType::quick, "DORINFO3.DEF", dorinfo("2400 BAUD", "255"),
       [](const DoorInfo& i) { EXPECT_EQ(i.graphicsMode, 255); }},
  });
  // Here the flag is set beforehand and the type is not QUICK, which shows that the flag alone
  // does the bump: 1 + 1 + 1 is 3.
  runCases({{"COLOR1 bumps the graphics", BbsType::qbbs, "DORINFO3.DEF", dorinfo("2400 BAUD", "1"),
             [](const DoorInfo& i) { EXPECT_EQ(i.graphicsMode, 3); }}},
           [](TestDoor& d) { d.ctx.door.dorinfoGraphicsBump = true; });
  // The setup names another folder, and runCases puts the file there, so a reader that ignored
  // dropFilePath would not find it.
  runCases({{"in the drop path", BbsType::qbbs, "DORINFO3.DEF", dorinfo("9600 BAUD", "2"),
             [](const DoorInfo& i) { EXPECT_EQ(i.baudRate, 9600); }}},
           [](TestDoor& d) { d.ctx.door.dropFilePath = "/HOME/BBS/NODE3/"; });
}

// 3600 s, 1800 s and 30.5 s as Microsoft Binary Format singles.
const std::vector<std::uint8_t> mbf3600 = {0x00, 0x00, 0x61, 0x8C};
const std::vector<std::uint8_t> mbf1800 = {0x00, 0x00, 0x61, 0x8B};
const std::vector<std::uint8_t> mbf30_5 = {0x00, 0x00, 0x74, 0x85};
const std::vector<std::uint8_t> mbfZero = {0x00, 0x00, 0x00, 0x00};

TEST(PcBoardSys, Reads12xRecord) {
  // The speed is at offset 10, the name at 14, the graphics character at 57 and the three times at
  // 72, 76 and 80. The name is given its length of 12 because a zero byte stands between its two
  // words.
  auto record = [](const std::string& speed, char graphics, std::vector<std::uint8_t> a,
                   std::vector<std::uint8_t> b, std::vector<std::uint8_t> c) {
    PcBoardRecord r;
    r.put(10, speed).put(14, std::string("ada\0lovelace", 12)).put(57, std::string(1, graphics));
    r.putBytes(72, a).putBytes(76, b).putBytes(80, c);
    return r.bytes;
  };
  runCases({
      {"speed, name, graphics and time", BbsType::pcb12, "pcboard.sys", record("96", '1', mbf3600, mbf1800, mbf30_5),
       [](const DoorInfo& i) {
         // The record keeps just the first two characters of the speed: "96" is 9600 and "12" is
         // 1200, but "19" is 19200.
         EXPECT_EQ(i.baudRate, 9600);
         EXPECT_FALSE(i.localMode);
         EXPECT_EQ(i.userFirstName.str(), "ADA");
         // The zero byte in the name separates the words as a space would.
         EXPECT_EQ(i.userLastName.str(), "LOVELACE");
         EXPECT_EQ(i.graphicsMode, 3);
         // The first two times are added and the third is taken off: 3600 + 1800 - 30.5 is 5369.5
         // s. The minutes are then held between 0 and 255, as the last two cases show.
         EXPECT_EQ(i.minutesLeft, 90);  // 5370 s is 89.5 minutes, rounded
         EXPECT_EQ(i.securityLevel, 0);
         EXPECT_EQ(i.comPort, 4);       // from the control file, not the record
       }},
      {"1200", BbsType::pcb12, "PCBOARD.SYS", record("12", '0', mbf1800, mbfZero, mbfZero),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.baudRate, 1200);
         EXPECT_EQ(i.graphicsMode, 1);
         EXPECT_EQ(i.minutesLeft, 30);
       }},
      {"19200", BbsType::pcb12, "PCBOARD.SYS", record("19", '0', mbfZero, mbfZero, mbfZero),
       [](const DoorInfo& i) { EXPECT_EQ(i.baudRate, 19200); }},
      {"2400 and 4800", BbsType::pcb12, "PCBOARD.SYS", record("24", '0', mbfZero, mbfZero, mbfZero),
       [](const DoorInfo& i) { EXPECT_EQ(i.baudRate, 2400); }},
      {"local", BbsType::pcb12, "PCBOARD.SYS", record("L ", '0', mbfZero, mbfZero, mbfZero),
       [](const DoorInfo& i) {
         EXPECT_TRUE(i.localMode);
         // A speed field starting with L means local and comes with a speed of 300, unlike the
         // later records, where local gives 0.
         EXPECT_EQ(i.baudRate, 300);
       }},
      {"negative time is 0 minutes", BbsType::pcb12, "PCBOARD.SYS", record("96", '0', mbfZero, mbfZero, mbf3600),
       [](const DoorInfo& i) { EXPECT_EQ(i.minutesLeft, 0); }},
      {"time is at most 255 minutes", BbsType::pcb12, "PCBOARD.SYS",
       record("96", '0', {0xFF, 0xFF, 0x7F, 0xFF}, mbf3600, mbfZero),
       [](const DoorInfo& i) { EXPECT_EQ(i.minutesLeft, 255); }},
  }, [](TestDoor& d) { d.ctx.door.comPort = 4; });
}

TEST(PcBoardSys, Reads14And15Record) {
  // The later record has other offsets: graphics at 11, speed at 13, the local mark at 18, first
  // name at 25, full name at 84, minutes at 109 as two bytes with the low one first, port at 125
  // and flags in the last byte, 127.
  auto record = [](char graphics, const std::string& speed, const std::string& local, std::uint8_t minutes,
                   char port, std::uint8_t flags) {
    PcBoardRecord r;
    r.put(11, std::string(1, graphics)).put(13, speed).put(18, local);
    r.put(25, "Ada            ").put(84, std::string("Ada Lovelace\0\0\0", 15));
    r.putBytes(109, {minutes, 0}).put(125, std::string(1, port)).putBytes(127, {flags});
    return r.bytes;
  };
  runCases({
      {"PCB15 with the RIP flag", BbsType::pcb15, "PCBOARD.SYS", record('Y', "14400", "     ", 45, '2', 0x02),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.baudRate, 14400);
         EXPECT_EQ(i.comPort, 2);
         EXPECT_FALSE(i.localMode);
         EXPECT_EQ(i.userFirstName.str(), "ADA");
         // Only the full name at 84 holds the last name, and the zero bytes after it must not
         // become part of it.
         EXPECT_EQ(i.userLastName.str(), "LOVELACE");
         EXPECT_EQ(i.minutesLeft, 45);
         // The RIP flag outranks the graphics character: Y alone gives mode 3, as the PCB14 case
         // shows with the same flag set.
         EXPECT_EQ(i.graphicsMode, 5);
         EXPECT_EQ(i.securityLevel, 50);
       }},
      {"PCB14 ignores the RIP flag", BbsType::pcb14, "pcboard.sys", record('Y', "2400 ", "     ", 10, '1', 0x02),
       [](const DoorInfo& i) {
         EXPECT_EQ(i.baudRate, 2400);
         EXPECT_EQ(i.graphicsMode, 3);
       }},
      {"Local", BbsType::pcb15, "PCBOARD.SYS", record('N', "38400", "Local", 10, '1', 0),
       [](const DoorInfo& i) {
         // The record still says 38400 and port 1; the word Local sets both to 0.
         EXPECT_EQ(i.baudRate, 0);
         EXPECT_EQ(i.comPort, 0);
         EXPECT_TRUE(i.localMode);
         EXPECT_EQ(i.graphicsMode, 1);
       }},
      {"unknown graphics byte is plain text", BbsType::pcb15, "PCBOARD.SYS", record('?', "2400 ", "     ", 10, '1', 0),
       [](const DoorInfo& i) { EXPECT_EQ(i.graphicsMode, 1); }},
      {"port 0 is local", BbsType::pcb15, "PCBOARD.SYS", record('7', "2400 ", "     ", 10, '0', 0),
       [](const DoorInfo& i) { EXPECT_TRUE(i.localMode); }},
  });
}

TEST(PcBoardSys, NamesWithoutASpaceOrAllBlank) {
  TestDoor d;
  d.ctx.door.bbsType = BbsType::pcb15;
  PcBoardRecord r;
  // The first name field is 15 zero bytes, and the full name has no space to split at. In that
  // case the whole of it is taken as the last name.
  r.put(13, "2400 ").put(125, "1").put(25, std::string(15, '\0')).put(84, "CHER" + std::string(21, ' '));
  d.files.put("PCBOARD.SYS", r.bytes);
  readDropFile(d.ctx.dropFileReading);
  // Trimming keeps one character, a zero byte here, which no name keeps.
  EXPECT_EQ(d.ctx.door.userFirstName.str(), "");
  EXPECT_EQ(d.ctx.door.userLastName.str(), "CHER");
}

// The sizes run from an empty file to one byte short of the 128 a record needs. The file exists
// and opens, so this ends as a RunTimeFailure and not as the ProgramExit of a missing file.
TEST(PcBoardSys, ShortRecordIsAReadFailure) {
  for (std::size_t size : {0u, 1u, 57u, 127u}) {
    SCOPED_TRACE(size);
    for (BbsType type : {BbsType::pcb12, BbsType::pcb15}) {
      TestDoor d;
      d.ctx.door.bbsType = type;
      d.files.put("PCBOARD.SYS", std::string(size, '9'));
      try {
        readDropFile(d.ctx.dropFileReading);
        FAIL() << "a short PCBOARD.SYS must end the run";
      } catch (const RunTimeFailure& f) {
        EXPECT_EQ(f.code, 100);
      }
    }
  }
}

// The readers word their messages differently, down to case and quotes, and some print no opening
// line; the table holds each text as it must appear on the screen.
TEST(DropFiles, MissingFileShowsTheReadersTextAndEndsWithCodeZero) {
  struct Case {
    BbsType type;
    const char* openingLine;  // "" for none
    const char* failure;
  };
  const Case cases[] = {
      {BbsType::doorSys, "Opening \"DOOR.SYS\".", "Cannot load DOOR.SYS"},
      {BbsType::spitfire, "Opening \"SFDOORS.DAT\".", "Cannot load SFDOORS.DAT"},
      {BbsType::twoAm, "Opening JUMPER.DAT", "Cannot open JUMPER.DAT"},
      {BbsType::triBbs, "Opening TRIBBS.SYS", "Cannot open TRIBBS.SYS"},
      {BbsType::wwiv, "Opening file \"Chain.txt\"", "Error in opening \"Chain.txt\""},
      {BbsType::phoenix, "Opening file \"info.bbs\"", "Error in opening \"info.bbs\""},
      {BbsType::wildcat, "Opening CALLINFO.BBS", "Cannot open CALLINFO.BBS"},
      {BbsType::qbbs, "", "Can't open DORINFO7.DEF"},
      {BbsType::quick, "", "Can't open DORINFO7.DEF"},
      {BbsType::rbbs1, "", "Can't open DORINFO1.DEF"},
      {BbsType::pcb12, "", "Can't read system file PCBOARD.SYS"},
      {BbsType::pcb14, "", "... Unable to open pcboard.sys file..."},
      {BbsType::pcb15, "", "... Unable to open pcboard.sys file..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    TestDoor d;
    // Node 7 shows up in the DORINFO names, except for RBBS1, which keeps DORINFO1.DEF.
    d.ctx.args = {"7"};
    d.ctx.door.bbsType = c.type;
    // A file whose name merely begins with DOOR.SYS must not be taken for the drop file.
    d.files.put("DOOR.SYS.BAK", "COM1:");
    try {
      readDropFile(d.ctx.dropFileReading);
      FAIL() << "a missing drop file must end the run";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 0);
    }
    // The error follows the opening line if there is one, and otherwise takes the first row
    // itself.
    int errorRow = *c.openingLine ? 2 : 1;
    if (*c.openingLine) {
      EXPECT_EQ(trimmedRow(d, 1), c.openingLine);
    }
    EXPECT_EQ(trimmedRow(d, errorRow), std::string("ERROR: ") + c.failure);
    EXPECT_EQ(d.console.bellCount(), 4);
  }
}

// A DOOR.SYS is present, so a reader that ran by mistake would fill in a name and print its
// opening line. The node number is still set, since it comes from the argument and not from a
// file.
TEST(DropFiles, NoDropFileReadsNothing) {
  TestDoor d;
  d.ctx.args = {"2"};
  d.ctx.door.bbsType = BbsType::none;
  d.ctx.door.minutesLeft = 0;
  d.files.put("DOOR.SYS", textFile({{1, "COM1:"}, {10, "Ada"}}));
  readDropFile(d.ctx.dropFileReading);
  EXPECT_TRUE(d.ctx.door.userFirstName.empty());
  EXPECT_EQ(d.ctx.door.minutesLeft, 0);
  EXPECT_EQ(d.ctx.door.nodeNumber, 2);
  EXPECT_EQ(trimmedRow(d, 1), "");
}

TEST(DropFiles, GraphicsDecideTheAnsiFlag) {
  for (int graphics = 0; graphics <= 3; ++graphics) {
    TestDoor d;
    d.ctx.door.bbsType = BbsType::qbbs;
    // No arguments are given, so the node is 0 and the file is DORINFO0.DEF.
    d.files.put("DORINFO0.DEF", textFile({{4, "COM1"}, {5, "2400 BAUD"}, {10, std::to_string(graphics)}}));
    readDropFile(d.ctx.dropFileReading);
    EXPECT_EQ(d.ctx.door.graphicsMode, graphics + 1);
    // ANSI starts at mode 3: the values 0 and 1 give modes 1 and 2 without it, 2 and 3 give modes
    // 3 and 4 with it.
    EXPECT_EQ(d.ctx.door.ansiCapable, graphics + 1 >= 3) << graphics;
  }
}

}  // namespace
}  // namespace bh
