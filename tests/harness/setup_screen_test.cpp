// The setup screen "/S" run as a sysop meets it on his first hour: in a
// folder of its own on a pseudo-terminal, and as user nobody where the
// folder or the node's file is root's. Nothing is written until a setting
// is changed, a new file takes the door's settings (doorio.ctl's here),
// quitting leaves a clean terminal, and what cannot be written is said on
// the screen, which stays when setup has ended.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "harness/door_run.h"
#include "harness/monitor_run.h"

namespace bh::harness {
namespace {

const std::string doorioCtl = "BBSNAME The Bramble Patch\r\nSYSOPFIRST Local\r\nSYSOPLAST Player\r\nBBSTYPE DOOR32\r\n";

struct SetupCase {
  const char* what;
  bool asNobody;
  mode_t folderMode;
  bool rootsNodeFile;  // BH.1 is there, root's, 0644
  const char* keys;    // typed once the menu is up
  int exitCode;
  std::optional<std::string> nodeFile;  // BH.1 afterwards (nothing: not there)
  std::string shownAfter;               // on the terminal once setup has ended ("" : nothing of setup's)
  std::string shownWhere;               // and the line below it, {folder} the folder
};

TEST(SetupScreen, WritesOnlyChangesAndSaysWhatItCannotWrite) {
  const std::string rootsNodeFile = "*** Brambleholt Node 1 Data ***\r\nBBSTYPE DOOR32\r\n";
  const SetupCase cases[] = {
      {"quit at once", false, 0755, false, "Q", 0, std::nullopt, "", ""},
      {"one change, from doorio.ctl", false, 0755, false, "JQ", 0,
       "*** Brambleholt Node 1 Data ***\r\nSYSOPFIRST Local\r\nSYSOPLAST Player\r\nBBSNAME The Bramble Patch\r\n"
       "BBSTYPE DOOR32\r\nINTERNAL\r\n;COMPORT\r\nLOCKBAUD 0\r\nSTATFORE 4\r\nSTATBACK 7\r\nSTATUS OFF\r\nDIRECT\r\n",
       "", ""},
      {"nobody in a folder of root's", true, 0755, false, "J", 11, std::nullopt,
       "Setup cannot make files in its folder as user nobody: Permission denied.", "{folder}"},
      {"nobody with root's node file", true, 0777, true, "J", 11, rootsNodeFile,
       "Setup cannot write BH.1 as user nobody: Permission denied.", "{folder}/BH.1"},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases as nobody come last: the others have run by then.
    if (c.asNobody && ::geteuid() != 0) GTEST_SKIP() << "running setup as user nobody needs root";
    DoorRunOptions options{
        .args = {"/S"},
        .addLinkOption = false,
        .files = {{"doorio.ctl", doorioCtl}},
        .prepare =
            [&](const std::string& folder) {
              if (c.rootsNodeFile) {
                const std::string path = folder + "/BH.1";
                std::ofstream(path, std::ios::binary) << rootsNodeFile;
                ::chmod(path.c_str(), 0644);
              }
              ::chmod(folder.c_str(), c.folderMode);
            },
    };
    if (c.asNobody) options.user = nobodyUid();
    DoorRun run(options);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitFor([&] { return run.local().contains("I want to:"); })) << run.local().dump(1, 25);
    run.typeLocal(c.keys);
    EXPECT_EQ(run.waitExit(), c.exitCode) << run.local().dump(1, 25);
    run.pump(200);
    EXPECT_EQ(run.readFile("BH.1"), c.nodeFile);
    EXPECT_FALSE(run.readFile("BH.X").has_value()) << "no lock file is left";
    if (c.shownAfter.empty()) {
      EXPECT_FALSE(run.local().contains("BRAMBLEHOLT SETUP")) << run.local().dump(1, 25);
    } else {
      std::string where = c.shownWhere;
      where.replace(where.find("{folder}"), 8, run.folder());
      EXPECT_TRUE(run.local().contains(c.shownAfter)) << c.shownAfter << "\n" << run.local().dump(1, 25);
      EXPECT_TRUE(run.local().contains(where)) << where << "\n" << run.local().dump(1, 25);
    }
    ::chmod(run.folder().c_str(), 0700);  // so the folder can be removed
  }
}

// "]" to a node without a file: the new node is a copy of the one on the
// screen, less its drop path, written at once.
TEST(SetupScreen, NextNodeIsACopyOfTheShownNodeLessItsDropPath) {
  const std::string node1 =
      "*** Brambleholt Node 1 Data ***\r\nSYSOPFIRST Anna\r\nSYSOPLAST Sysop\r\nBBSNAME The Hedge\r\n"
      "BBSTYPE DOOR32\r\nBBSDROP /bbs/node1/\r\nFOSSIL\r\n;COMPORT\r\nLOCKBAUD 19200\r\nSTATFORE 4\r\n"
      "STATBACK 7\r\nSTATUS ON\r\nNODIRECT\r\n";
  const std::string node2 =
      "*** Brambleholt Node 2 Data ***\r\nSYSOPFIRST Anna\r\nSYSOPLAST Sysop\r\nBBSNAME The Hedge\r\n"
      "BBSTYPE DOOR32\r\nFOSSIL\r\n;COMPORT\r\nLOCKBAUD 19200\r\nSTATFORE 4\r\n"
      "STATBACK 7\r\nSTATUS ON\r\nNODIRECT\r\n";
  DoorRun run({.args = {"/S"}, .addLinkOption = false, .files = {{"doorio.ctl", doorioCtl}, {"BH.1", node1}}});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitFor([&] { return run.local().contains("I want to:"); })) << run.local().dump(1, 25);
  run.typeLocal("]");
  ASSERT_TRUE(run.waitFor([&] { return run.local().contains("BH.2 node data file created with above attributes."); }))
      << run.local().dump(1, 25);
  run.typeLocal("Q");
  EXPECT_EQ(run.waitExit(), 0) << run.local().dump(1, 25);
  EXPECT_EQ(run.readFile("BH.1"), node1);
  EXPECT_EQ(run.readFile("BH.2"), node2);
}

}  // namespace
}  // namespace bh::harness
