// Things planted in the door's folder where its files go: a FIFO, which an
// open would wait on for a partner that never comes, or a folder. Every door
// of the folder would hang before its title; instead each is refused at
// once, as a planted link is, and the sysop reads what is wrong and where.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness/door_run.h"

namespace bh::harness {
namespace {

namespace fs = std::filesystem;

const std::string plantedNodeDoor32Sys =
    "2\r\n3\r\n38400\r\nTest BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n1\r\n";

enum class Planted { fifo, folder };

struct PlantedCase {
  const char* name;     // what is planted in the folder
  Planted kind;
  bool server;          // a door server's door (--node=auto) rather than node 1 of a BBS
  int exitCode;
  std::string said;     // in the session log, or on standard error where not logged
  bool logged;
};

TEST(PlantedFiles, NoFifoOrFolderAtADoorsFileIsWaitedOnAndEachIsSaidForWhatItIs) {
  const PlantedCase cases[] = {
      {"BHScores.daX", Planted::fifo, false, 1, "Cannot use the lock file BHScores.daX: it is a FIFO.", true},
      {"HofK.daX", Planted::fifo, false, 1, "Cannot use the lock file HofK.daX: it is a FIFO.", true},
      {"BHScores.daX", Planted::folder, false, 1, "Cannot use the lock file BHScores.daX: it is a folder.", true},
      {"BHScores.dat", Planted::fifo, false, 1, "BHScores.dat is a FIFO; the door does not open it.", true},
      {"HofK.dat", Planted::folder, false, 1, "HofK.dat is a folder; the door does not open it.", true},
      {"doorio.ctl", Planted::fifo, false, 104, "Configuration file, doorio.ctl, is a FIFO, not a text file!", false},
      // A node file that is not one is passed over: the caller plays on the next node.
      {"BHNODE.1", Planted::fifo, true, 0, "passed over a node file: {folder}/BHNODE.1 is a FIFO.", true},
  };
  for (const PlantedCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.kind == Planted::fifo ? " as a FIFO" : " as a folder"));
    DoorRunOptions options{
        .args = c.server ? std::vector<std::string>{"--node=auto", "--link=stdio"}
                         : std::vector<std::string>{"1", "--dropfile={folder}/DOOR32.SYS"},
        .link = c.server ? CallerLink::stdio : CallerLink::socketPair,
        .addLinkOption = false,
        .files = {{"DOOR32.SYS", plantedNodeDoor32Sys}},
        .headless = true,
        .prepare =
            [&](const std::string& folder) {
              // Node 1 of a BBS reads doorio.ctl when it has no BH.1 of its own.
              const std::string path = folder + "/" + c.name;
              fs::remove(path);
              const int made = c.kind == Planted::fifo ? ::mkfifo(path.c_str(), 0666) : ::mkdir(path.c_str(), 0777);
              if (made != 0) ADD_FAILURE() << "cannot plant " << path;
            },
        .callerTelnet = !c.server,  // DOOR32.SYS type 2 speaks telnet
        .keepStderr = true,
    };
    if (c.server) options.files["doorio.ctl"] = "BBSTYPE SERVER\r\n";
    DoorRun run(options);
    ASSERT_TRUE(run.started());
    if (c.server) {
      ASSERT_TRUE(run.waitFor([&] { return run.callerBytes().find("\x1b[") != std::string::npos; }))
          << "the caller never saw a screen; standard error: " << run.stderrText();
      run.hangUp();
    }
    EXPECT_EQ(run.waitExit(), c.exitCode) << run.stderrText();
    std::string said = c.said;
    if (const auto at = said.find("{folder}"); at != std::string::npos) said.replace(at, 8, run.folder());
    const std::string err = run.stderrText();
    const std::string log = run.readFile("BHOLT.LOG").value_or("");
    EXPECT_NE((c.logged ? log : err).find(said), std::string::npos) << "log:\n" << log << "standard error:\n" << err;
    struct stat st {};
    EXPECT_EQ(::lstat((run.folder() + "/" + c.name).c_str(), &st), 0) << "what was planted is the sysop's to look at";
    EXPECT_EQ(c.kind == Planted::fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), true);
  }
}

}  // namespace
}  // namespace bh::harness
