// --dropfile=PATH: the kind from the file's name, the files refused with a
// reason, and a node that needs no control file.
#include "door/config/named_drop_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "door/config/control_file.h"
#include "door/dropfiles/drop_file_fixtures.h"
#include "door/dropfiles/drop_files.h"
#include "platform/host_files.h"
#include "support/scratch_folder.h"
#include "support/test_door.h"

namespace bh {
namespace {

TEST(DropFileKind, ComesFromTheNameWhateverItsCase) {
  // PCBOARD.SYS is one name for two layouts, so its kind depends on the start of the text. "24" at
  // position 10 gives pcb12. " 0Y" at position 9 puts the Y at position 11, which gives pcb14, as
  // N or 7 there does in the rows below.
  const std::string pcb12 = PcBoardRecord().put(10, "24").bytes;
  const std::string pcb15 = PcBoardRecord().put(9, " 0Y").bytes;
  struct Case {
    const char* path;
    // The beginning of the file's text. It is filled only for PCBOARD.SYS; the other rows are
    // decided by the name alone.
    std::string start;
    // No value means the name is not a known drop file. DORINFO takes exactly one letter or digit
    // before .DEF, so DORINFO1 and DORINFOa pass, while DORINFO, DORINFO12 and DORINFO_ do not. A
    // path ending in a slash has no file name and gives none either.
    std::optional<BbsType> kind;
  } cases[] = {
      {"DOOR.SYS", "", BbsType::doorSys},
      {"/home/bbs/node1/door.sys", "", BbsType::doorSys},
      {"door32.sys", "", BbsType::door32},
      {"/tmp/enigma/Door32.Sys", "", BbsType::door32},
      {"DORINFO1.DEF", "", BbsType::qbbs},
      {"dorinfo7.def", "", BbsType::qbbs},
      {"DORINFOa.DEF", "", BbsType::qbbs},
      {"chain.txt", "", BbsType::wwiv},
      {"CALLINFO.BBS", "", BbsType::wildcat},
      {"SFDoors.Dat", "", BbsType::spitfire},
      {"jumper.dat", "", BbsType::twoAm},
      {"TriBBS.Sys", "", BbsType::triBbs},
      {"INFO.BBS", "", BbsType::phoenix},
      {"C:\\BBS\\NODE2\\DOOR.SYS", "", BbsType::doorSys},
      {"PCBOARD.SYS", pcb12, BbsType::pcb12},
      {"pcboard.sys", pcb15, BbsType::pcb14},
      {"PCBoard.Sys", PcBoardRecord().put(11, "N").bytes, BbsType::pcb14},
      {"PCBOARD.SYS", PcBoardRecord().put(11, "7").bytes, BbsType::pcb14},
      {"DORINFO.DEF", "", std::nullopt},
      {"DORINFO12.DEF", "", std::nullopt},
      {"DORINFO_.DEF", "", std::nullopt},
      {"door.sys.bak", "", std::nullopt},
      {"/bbs/door.sys/", "", std::nullopt},
      {"EXITINFO.BBS", "", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(dropFileKind(c.path, c.start), c.kind) << c.path;
}

// The run on a node whose only setting is the drop file on the command line.
struct NamedRun {
  TestDoor d;
  int exitCode = -1;
  explicit NamedRun(const std::string& dropFile, const std::map<std::string, std::string>& files = {}) {
    // The whole run happens inside this constructor, so the files must be in place before the
    // calls below.
    for (const auto& [name, content] : files) d.files.put(name, content);
    d.ctx.args = {"1"};
    d.ctx.namedDropFile.path = dropFile;
    d.ctx.sessionLog.node = "1";
    // The control file is read first, because its BBSTYPE decides which file is meant when the
    // named path is a folder. A refused file ends the run inside runWithExitSteps, so a test sees
    // an exit code and the state left in d instead of an exception.
    exitCode = runWithExitSteps(d.ctx.exit, [&ctx = d.ctx] {
      readDoorInfo(ctx.settings, "BH.1");
      readDropFile(ctx.dropFileReading);
    });
  }
  // Empty when the run logged nothing, which is how the tests check that a run was quiet.
  std::string log() { return d.log.files["BHOLT.LOG"]; }
  // Searches row by row, so a text that wraps onto the next row is not found; pass only a
  // beginning short enough for one row.
  bool screenShows(std::string_view text) const {
    for (int r = 1; r <= 25; ++r)
      if (d.console.rowText(r).find(text) != std::string::npos) return true;
    return false;
  }
};

const std::string door32 = joinLines({"2", "-1", "38400", "Test BBS", "7", "Ada Lovelace", "ada", "100", "45", "1", "1"});

TEST(NamedDropFile, ANodeNeedsNoControlFileAndTheNameOverridesTheType) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    // Shows whether a control file was read: STATUS OFF in doorio.ctl or in BH.1 turns the line
    // off, and with neither file it stays on.
    bool statusLine;
  } cases[] = {
      {"no control file at all", {{"/srv/bbs/temp/1/door32.sys", door32}}, true},
      {"doorio.ctl holds", {{"/srv/bbs/temp/1/door32.sys", door32}, {"doorio.ctl", "STATUS OFF\r\n"}}, false},
      {"BBSTYPE and BBSDROP give way",
       {{"/srv/bbs/temp/1/door32.sys", door32},
        {"BH.1", "BBSTYPE TRIBBS\r\nBBSDROP /ELSEWHERE/\r\nSTATUS OFF\r\n"},
        {"/ELSEWHERE/TRIBBS.SYS", joinLines({"1", "Wrong Caller"})}},
       false},
  };
  for (const Case& c : cases) {
    NamedRun run("/srv/bbs/temp/1/door32.sys", c.files);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.d.ctx.door.bbsType, BbsType::door32);
    // The third row also holds a readable TRIBBS.SYS for "Wrong Caller", so following BBSTYPE and
    // BBSDROP by mistake would show up in this name.
    EXPECT_EQ(run.d.ctx.door.userFirstName.str(), "ADA");
    EXPECT_EQ(run.d.ctx.door.minutesLeft, 45);
    EXPECT_EQ(run.d.ctx.door.statusLineOn, c.statusLine);
    EXPECT_EQ(run.d.ctx.sessionLog.dropFile, "/srv/bbs/temp/1/door32.sys");
    EXPECT_EQ(run.log(), "");
  }
}

// A folder is the drop path, as BBSDROP gives it: the control file's BBSTYPE
// names the file in it (here DORINFO for node 1), whatever BBSDROP says.
TEST(NamedDropFile, AFolderIsTheDropPathOfTheControlFilesType) {
  const std::string dorinfo =
      joinLines({"BBS", "SYS", "OP", "COM1", "38400 BAUD,N,8,1", "0", "ADA", "LOVELACE", "X", "1", "80", "20"});
  // With or without the closing slash the result must be the same path, with a single slash before
  // dorinfo1.def.
  for (const char* folder : {"/bbs/n1", "/bbs/n1/"}) {
    SCOPED_TRACE(folder);
    NamedRun run(folder, {{"/bbs/n1/dorinfo1.def", dorinfo}, {"BH.1", "BBSTYPE QBBS\r\nBBSDROP /ELSEWHERE/\r\n"}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.d.ctx.door.bbsType, BbsType::qbbs);
    EXPECT_EQ(run.d.ctx.door.userLastName.str(), "LOVELACE");
    EXPECT_EQ(run.d.ctx.door.minutesLeft, 20);
    EXPECT_EQ(run.d.ctx.sessionLog.dropFile, "/bbs/n1/dorinfo1.def");
    EXPECT_EQ(run.log(), "");
  }
}

TEST(NamedDropFile, OtherDropFileKindsAreReadFromTheNamedPath) {
  NamedRun dorinfo("/bbs/n4/dorinfo4.def",
                   {{"/bbs/n4/dorinfo4.def", joinLines({"BBS", "SYS", "OP", "COM2", "19200 BAUD,N,8,1", "0", "GRACE",
                                                          "HOPPER", "X", "1", "80", "33"})}});
  EXPECT_EQ(dorinfo.exitCode, 0);
  EXPECT_EQ(dorinfo.d.ctx.door.userLastName.str(), "HOPPER");
  // The port comes from "COM2" on the fourth line, and the minutes from the twelfth.
  EXPECT_EQ(dorinfo.d.ctx.door.comPort, 2);
  EXPECT_EQ(dorinfo.d.ctx.door.minutesLeft, 33);

  // This format has fixed positions instead of lines: the Y at 11 marks the pcb14 layout, the
  // speed is at 13 and the name at 84.
  NamedRun pcb("/bbs/PCBOARD.SYS", {{"/bbs/PCBOARD.SYS", PcBoardRecord().put(11, "Y").put(13, "38400").put(84, "ALAN TURING").bytes}});
  EXPECT_EQ(pcb.exitCode, 0);
  EXPECT_EQ(pcb.d.ctx.door.bbsType, BbsType::pcb14);
  EXPECT_EQ(pcb.d.ctx.door.baudRate, 38400);
}

TEST(NamedDropFile, FilesItCannotUseEndTheRunWithTheReasonLogged) {
  struct Case {
    const char* path;
    // A file put below /bbs/n1/DOOR.SYS turns that path into a folder, so the second row gets the
    // folder message. When nothing exists at the path, a known file name is reported as a missing
    // file, but /bbs/n9 as a missing folder. The size limit is 1048576 bytes, and the row with one
    // byte more is refused.
    std::map<std::string, std::string> files;
    std::string message;
  } cases[] = {
      {"/bbs/n1/DOOR.SYS", {}, "Cannot find the drop file /bbs/n1/DOOR.SYS"},
      {"/bbs/n1/DOOR.SYS", {{"/bbs/n1/DOOR.SYS/inside", "x"}},
       "--dropfile= names the folder /bbs/n1/DOOR.SYS, and BBSTYPE LOCAL reads no drop file: set BBSTYPE in the "
       "control file to the kind the BBS writes, or name the drop file itself"},
      {"/bbs/n9/", {}, "The drop file's folder /bbs/n9 does not exist"},
      {"/bbs/n9", {}, "The drop file's folder /bbs/n9 does not exist"},
      {"/bbs/n1/door.sys", {{"/bbs/n1/door.sys", ""}}, "The drop file /bbs/n1/door.sys is empty"},
      {"/bbs/n1/door.sys",
       {{"/bbs/n1/door.sys", std::string(maxDropFileSize + 1, 'x')}},
       "The drop file /bbs/n1/door.sys is too large for one (1048577 bytes)"},
      {"/bbs/n1/exitinfo.bbs",
       {{"/bbs/n1/exitinfo.bbs", "x"}},
       "Unknown kind of drop file exitinfo.bbs (the name must be DOOR.SYS, DOOR32.SYS, DORINFOn.DEF, PCBOARD.SYS, "
       "CHAIN.TXT, CALLINFO.BBS, SFDOORS.DAT, JUMPER.DAT, TRIBBS.SYS or INFO.BBS)"},
  };
  for (const Case& c : cases) {
    NamedRun run(c.path, c.files);
    SCOPED_TRACE(c.message);
    // A start-up failure still exits with 0; it shows only in the end reason, on the screen and in
    // the log.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.d.ctx.sessionLog.endReason, EndReason::startupFailure);
    // "ERROR: " and 60 characters make 67, which keeps the searched text within one screen row.
    EXPECT_TRUE(run.screenShows("ERROR: " + c.message.substr(0, 60)));
    EXPECT_EQ(run.log(), "2026-12-22 10:00:00 node 1 start-up failure: " + c.message + "\n");
    // The same message without time and node, passed on exactly once.
    EXPECT_EQ(run.d.log.told, std::vector<std::string>{"start-up failure: " + c.message});
  }
}

// Special files on a real disk: nothing is read from a device, a FIFO or a
// file far too large to be a drop file.
class NamedDropFileOnDisk : public ::testing::Test {
 protected:
  // Must stay declared before root_, which is initialised from it; members are built in the order
  // of their declaration.
  ScratchFolder scratch_{"named"};
  const std::filesystem::path root_ = scratch_.path();
};

TEST_F(NamedDropFileOnDisk, DevicesFifosAndHugeFilesAreRefusedUnread) {
  std::filesystem::create_directory(root_ / "zero");
  // /dev/zero has no end, so a reader that trusted the name would never finish. The name is a
  // link, so the check has to look at what it points to.
  std::filesystem::create_symlink("/dev/zero", root_ / "zero" / "DOOR.SYS");
  std::filesystem::create_directory(root_ / "fifo");
  // Opening a FIFO for reading blocks until a writer comes, and there is none here: a wrong order
  // of checks would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((root_ / "fifo" / "door32.sys").c_str(), 0600), 0);
  std::filesystem::create_directory(root_ / "huge");
  { std::ofstream((root_ / "huge" / "DOOR.SYS").string()); }
  // Sets the size without writing the data: 100 * 1024 * 1024 is the 104857600 in the expected
  // message. The file has to exist first, hence the stream opened and closed above.
  std::filesystem::resize_file(root_ / "huge" / "DOOR.SYS", 100LL * 1024 * 1024);
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {(root_ / "zero" / "DOOR.SYS").string(), " is not a plain file"},
      {(root_ / "fifo" / "door32.sys").string(), " is not a plain file"},
      {(root_ / "huge" / "door.sys").string(), " is too large for one (104857600 bytes)"},
  };
  for (const Case& c : cases) {
    // Declared before the door that points to it, so that it is destroyed after the door.
    HostFileSystem files(root_.string());
    TestDoor d;
    d.ctx.platform.files = &files;
    d.ctx.args = {"1"};
    d.ctx.namedDropFile.path = c.path;
    // readDoorInfo alone is enough: the file is refused there, before readDropFile has a turn.
    EXPECT_EQ(runWithExitSteps(d.ctx.exit, [&ctx = d.ctx] { readDoorInfo(ctx.settings, "BH.1"); }), 0);
    const std::string log = d.log.files["BHOLT.LOG"];
    // The third row asks for door.sys while the disk has DOOR.SYS, so the expected text uses the
    // path that resolve returns.
    EXPECT_NE(log.find("start-up failure: The drop file " + files.resolve(c.path) + c.message), std::string::npos)
        << log;
  }
}

}  // namespace
}  // namespace bh
