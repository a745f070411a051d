// A folder the door cannot write, met as a new sysop meets it: the door runs
// as user nobody in a folder of root's. The caller reads one plain line; the
// sysop (standard error here, as the door has no screen) reads which file,
// which user and why; a door server says the same rather than "full".
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "harness/door_run.h"
#include "harness/monitor_run.h"

namespace bh::harness {
namespace {

namespace fs = std::filesystem;

const std::string door32SysOnHandle3 =
    "2\r\n3\r\n38400\r\nTest BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n1\r\n";

struct BadFolder {
  const char* what;
  bool server;          // a door server's door (--node=auto) rather than a BBS's
  mode_t folderMode;
  bool rootsScores;     // BHScores.dat and HofK.dat are there, root's, 0644; else nobody's, 0666
  std::string told;     // on standard error, with {folder} for the folder
};

TEST(UnwritableFolder, TheCallerIsToldInOneLineAndTheSysopWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << "running the door as user nobody needs root";
  const BadFolder cases[] = {
      {"read-only folder", false, 0555, false,
       "start-up failure: The door cannot make files in its folder {folder} as user nobody: Permission denied. It "
       "belongs to root: give it to the door's user (chown nobody: {folder}; chmod u+w {folder})."},
      {"score files of root's after a run as root", false, 0777, true,
       "start-up failure: The door cannot write {folder}/BHScores.dat as user nobody: Permission denied. It belongs "
       "to root: give it to the door's user (chown nobody: {folder}/BHScores.dat)."},
      {"door server in a read-only folder", true, 0555, false,
       "start-up failure: No node could be taken. The door cannot make files in its folder {folder} as user "
       "nobody: Permission denied. It belongs to root: give it to the door's user (chown nobody: {folder}; chmod "
       "u+w {folder})."},
      // A node is taken: the score file is what is wrong.
      {"door server with root's score files", true, 0777, true,
       "start-up failure: The door cannot write {folder}/BHScores.dat as user nobody: Permission denied. It belongs "
       "to root: give it to the door's user (chown nobody: {folder}/BHScores.dat)."},
  };
  for (const BadFolder& c : cases) {
    SCOPED_TRACE(c.what);
    DoorRunOptions options{
        .args = c.server ? std::vector<std::string>{"--node=auto", "--link=stdio"}
                         : std::vector<std::string>{"1", "--dropfile={folder}/DOOR32.SYS"},
        .link = c.server ? CallerLink::stdio : CallerLink::socketPair,
        .addLinkOption = false,
        .files = {{"DOOR32.SYS", door32SysOnHandle3}},
        .headless = true,
        .prepare =
            [&](const std::string& folder) {
              if (c.server) std::ofstream(folder + "/doorio.ctl") << "BBSTYPE SERVER\r\n";
              for (const char* name : {"BHScores.dat", "HofK.dat"}) {
                const std::string path = folder + "/" + name;
                std::ofstream(path, std::ios::binary) << "";
                if (c.rootsScores) continue;
                ::chmod(path.c_str(), 0666);
                if (::chown(path.c_str(), nobodyUid(), nobodyUid()) != 0) ADD_FAILURE() << "chown " << path;
              }
              ::chmod(folder.c_str(), c.folderMode);
            },
        .callerTelnet = !c.server,  // DOOR32.SYS type 2 speaks telnet
        .user = nobodyUid(),
        .keepStderr = true,
    };
    DoorRun run(options);
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.waitExit(), 1);
    run.pump(0);
    EXPECT_EQ(run.callerBytes(), "The door cannot start. Please tell the sysop.\r\n");
    std::string told = c.told;
    for (auto at = told.find("{folder}"); at != std::string::npos; at = told.find("{folder}"))
      told.replace(at, 8, run.folder());
    const std::string err = run.stderrText();
    EXPECT_NE(err.find("brambleholt: " + told + "\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("goes on without it"), std::string::npos) << err;
    EXPECT_EQ(err.find("full"), std::string::npos) << err;
    // Where the log can be written it holds the same line.
    if (c.folderMode == 0777) {
      EXPECT_NE(run.readFile("BHOLT.LOG").value_or("").find(told), std::string::npos);
    }
    ::chmod(run.folder().c_str(), 0700);  // so the folder can be removed
  }
}

// Where the one who reads the screen is the sysop, a local game on his
// terminal, the reason stands on that screen (the log cannot be written, and
// standard error is that screen).
TEST(UnwritableFolder, ALocalGameShowsTheSysopWhyOnItsScreen) {
  if (::geteuid() != 0) GTEST_SKIP() << "running the door as user nobody needs root";
  DoorRunOptions options{.args = {"/L"}, .addLinkOption = false, .files = {}};
  options.prepare = [](const std::string& folder) { ::chmod(folder.c_str(), 0555); };
  options.user = nobodyUid();
  DoorRun run(options);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitFor([&] { return run.local().contains("Please enter your name"); })) << run.local().dump(1, 25);
  run.typeLocal("\r");
  EXPECT_EQ(run.waitExit(), 1);
  run.pump(100);
  const std::string why = "ERROR: The door cannot make files in its folder " + run.folder().substr(0, 32);
  EXPECT_TRUE(run.local().contains(why)) << run.local().dump(1, 25);
  ::chmod(run.folder().c_str(), 0700);
}

}  // namespace
}  // namespace bh::harness
