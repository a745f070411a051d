// The sysop's guide's recipes, each run as it stands there: the door
// under a BBS that runs doors on a pseudo-terminal (as ENiGMA's abracadabra
// does with io: stdio), behind a BBS's TCP bridge (io: socket), on a socket
// handed over in DOOR32.SYS, the sample drop files tried by hand, and the
// telnet wrapper behind socat.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/door_run.h"
#include "support/case_names.h"
#include "support/door_texts.h"

namespace bh::harness {
namespace {

namespace fs = std::filesystem;

const std::string samples = std::string(BH_DATA_DIR) + "/samples";
// The telnet wrapper as the build configures it for installing.
const std::string telnetWrapper = std::string(BH_SAMPLES_BUILD_DIR) + "/telnet-door.sh";

// What ENiGMA writes for dropFileType: DOOR32: door32.sys in lower case,
// comm type 2 (telnet) and handle -1, as it keeps the socket to itself.
const std::string enigmaDoor32 =
    "2\r\n-1\r\n38400\r\nENiGMA 0.0.14-beta\r\n1\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n1\r\n";

// A DOOR.SYS whose port line is the given one; the other lines as a BBS writes them.
std::string doorSys(const std::string& port) {
  std::string text = port + "\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nY\r\nY\r\nJohn Smith\r\n";
  for (int line = 11; line <= 52; ++line)
    text += line == 15 ? "100\r\n" : line == 19 ? "45\r\n" : line == 20 ? "GR\r\n" : "\r\n";
  return text;
}

// A folder of its own for the BBS's drop file, away from the door's folder,
// as a BBS keeps one per node.
class NodeFolder {
 public:
  NodeFolder() {
    char pattern[] = "/tmp/bh-bbs-node-XXXXXX";
    if (::mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~NodeFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  std::string write(const std::string& name, const std::string& content) const {
    std::ofstream(path_ / name, std::ios::binary) << content;
    return (path_ / name).string();
  }

 private:
  fs::path path_;
};

// The session log's start line, less its date and time.
std::string startLine(const DoorRun& run) {
  std::istringstream lines(run.readFile("BHOLT.LOG").value_or(""));
  std::string line;
  while (std::getline(lines, line))
    if (line.find(" start: ") != std::string::npos) return line.substr(20);
  return {};
}

// The caller gets past the title to the board; then the BBS hangs up with
// SIGHUP (ENiGMA's way), which ends the door normally.
void playsAndHangsUp(DoorRun& run) {
  ASSERT_TRUE(run.waitForCaller(titlePrompt)) << run.caller().dump(1, 24);
  run.type("\r");
  ASSERT_TRUE(run.waitForCaller(boardLegend)) << run.caller().dump(1, 24);
  run.signal(SIGHUP);
  EXPECT_EQ(run.waitExit(), 0);
  EXPECT_NE(run.readFile("BHOLT.LOG").value_or("").find(" end: hang-up, exit code 0"), std::string::npos)
      << run.readFile("BHOLT.LOG").value_or("");
}

struct Recipe {
  const char* what;
  CallerLink link;
  std::string dropName;
  std::string dropFile;
  std::vector<std::string> args;  // "{dropfile}" stands for the drop file's path
  std::string linkLogged;         // the link the session log names (a TCP port follows it)
  std::string typeLogged;         // and the BBS type
};

class BbsRecipe : public ::testing::TestWithParam<Recipe> {};

// The door's folder holds what the package installs into share/brambleholt
// (BHOLT.ANS, doorio.ctl) and nothing of the node: the command line names
// the drop file.
TEST_P(BbsRecipe, TheCallerPlaysWithTheDropFileOnTheCommandLine) {
  const Recipe& r = GetParam();
  NodeFolder node;
  const std::string dropFile = node.write(r.dropName, r.dropFile);
  std::vector<std::string> args;
  for (std::string a : r.args) {
    if (const auto at = a.find("{dropfile}"); at != std::string::npos) a.replace(at, 10, dropFile);
    args.push_back(a);
  }
  DoorRun run({.args = args, .link = r.link, .addLinkOption = false, .files = {}});
  ASSERT_TRUE(run.started());
  playsAndHangsUp(run);
  const std::string line = startLine(run);
  const std::string head = "node 1 start: link " + r.linkLogged;
  const std::string tail = ", BBS type " + r.typeLogged + ", drop file " + dropFile + ", player JOHN SMITH, 45 minutes";
  ASSERT_TRUE(line.starts_with(head) && line.ends_with(tail) && line.size() >= head.size() + tail.size())
      << line << "\nnot " << head << "..." << tail;
  const std::string port = line.substr(head.size(), line.size() - head.size() - tail.size());
  EXPECT_EQ(port.find_first_not_of("0123456789"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, BbsRecipe,
    ::testing::Values(
        // ENiGMA, io: stdio: args [ "{node}", "--dropfile={dropFilePath}" ], the door on a PTY.
        Recipe{"EnigmaStdioDoor32", CallerLink::stdioTerminal, "door32.sys", enigmaDoor32,
               {"1", "--dropfile={dropfile}"}, "stdio", "DOOR32"},
        // ENiGMA, dropFileType: DOOR: the same with "--link=stdio", whatever port DOOR.SYS names.
        Recipe{"EnigmaStdioDoorSysCom0", CallerLink::stdioTerminal, "DOOR.SYS", doorSys("COM0:"),
               {"1", "--dropfile={dropfile}", "--link=stdio"}, "stdio", "DOORSYS"},
        Recipe{"EnigmaStdioDoorSysCom1", CallerLink::stdioTerminal, "DOOR.SYS", doorSys("COM1:"),
               {"1", "--dropfile={dropfile}", "--link=stdio"}, "stdio", "DOORSYS"},
        // ENiGMA, io: socket: the door connects to the BBS's port {srvPort}.
        Recipe{"EnigmaSocket", CallerLink::tcp, "door32.sys", enigmaDoor32,
               {"1", "--dropfile={dropfile}", "--link=tcp:127.0.0.1:{port}"}, "tcp:127.0.0.1:", "DOOR32"},
        // Any BBS running doors on a PTY or a pipe: "--link=stdio", even where
        // its DOOR32.SYS says the caller is local (comm type 0).
        Recipe{"AnyBbsStdioDoor32Local", CallerLink::stdioTerminal, "DOOR32.SYS",
               "0\r\n0\r\n38400\r\nAny BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n1\r\n",
               {"1", "--link=stdio", "--dropfile={dropfile}"}, "stdio", "DOOR32"},
        // Any BBS handing over the caller's telnet socket as a DOOR32.SYS handle.
        Recipe{"Door32SocketHandle", CallerLink::telnetFd, "DOOR32.SYS",
               "2\r\n3\r\n38400\r\nAny BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n1\r\n",
               {"1", "--dropfile={dropfile}"}, "fd:3,telnet", "DOOR32"},
        // Any BBS writing DOOR.SYS and passing a socket as descriptor N.
        Recipe{"DoorSysSocket", CallerLink::socketPair, "DOOR.SYS", doorSys("COM1:"),
               {"1", "--link=fd:3", "--dropfile={dropfile}"}, "fd:3", "DOORSYS"}),
    bh::testing::ByWhat());

// Envy: the guide's wrapper, started in the BBS's folder with the node, on
// a pseudo-terminal connected to the caller; door32.sys says comm type 0 with
// the BBS's own socket to the caller as the handle.
TEST(EnvyRecipe, TheWrapperPlaysTheCallerOnItsTerminal) {
  NodeFolder bbs;
  fs::create_directories(bbs.path() / "tmp" / "1");
  const std::string dropFile = bbs.write("tmp/1/door32.sys", "0\r\n3\r\n38400\r\nEnvy\r\n7\r\nJohn Smith\r\n"
                                                             "jsmith\r\n100\r\n45\r\n1\r\n1\r\n");
  // The guide's lines, the door's folder and program as the test has them.
  const std::string wrapper = "cd " + bbs.path().string() +
                              " && drop=\"$PWD/tmp/$1/door32.sys\"\n"
                              "cd {folder} || exit 1\n"
                              "exec \"$BRAMBLEHOLT\" \"$1\" --link=stdio --dropfile=\"$drop\"\n";
  DoorRun run({.args = {"1"}, .link = CallerLink::stdioTerminal, .addLinkOption = false, .files = {},
               .launcher = {"/bin/sh", "-c", wrapper, "envy-brambleholt.sh"}, .bbsSocket = true});
  ASSERT_TRUE(run.started());
  playsAndHangsUp(run);
  EXPECT_EQ(startLine(run),
            "node 1 start: link stdio, BBS type DOOR32, drop file " + dropFile + ", player JOHN SMITH, 45 minutes");
}

// DayDream: one DORINFO file per node naming COM1:, the door run on a
// pseudo-terminal connected to the caller, through the guide's wrapper.
std::string dorinfo(const std::string& port, int minutes) {
  return "DayDream BBS\r\nSys\r\nOp\r\n" + port + "\r\n38400 BAUD,N,8,1\r\n0\r\nJOHN\r\nSMITH\r\nX\r\n1\r\n100\r\n" +
         std::to_string(minutes) + "\r\n";
}

// The guide's wrapper, its drop file's folder the test's, its options as given.
std::string dayDreamWrapper(const NodeFolder& bbs, const std::string& options) {
  return "drop=\"" + bbs.path().string() + "/node$1/dorinfo$1.def\"\n"
         "cd {folder} || exit 1\n"
         "exec \"$BRAMBLEHOLT\" \"$1\" " + options + " --dropfile=\"$drop\"\n";
}

TEST(DayDreamRecipe, TheWrapperPlaysTheCallerOnItsTerminal) {
  NodeFolder bbs;
  fs::create_directories(bbs.path() / "node1");
  const std::string dropFile = bbs.write("node1/dorinfo1.def", dorinfo("COM1:", 30));
  DoorRun run({.args = {"1"}, .link = CallerLink::stdioTerminal, .addLinkOption = false, .files = {},
               .launcher = {"/bin/sh", "-c", dayDreamWrapper(bbs, "--link=stdio --charset=auto"),
                            "daydream-brambleholt.sh"}});
  ASSERT_TRUE(run.started());
  playsAndHangsUp(run);
  EXPECT_EQ(startLine(run),
            "node 1 start: link stdio, BBS type QBBS, drop file " + dropFile + ", player JOHN SMITH, 30 minutes");
}

// DayDream gives a caller 0 minutes on his first call of a day: he is told.
TEST(DayDreamRecipe, ACallerGivenNoTimeIsToldSo) {
  NodeFolder bbs;
  fs::create_directories(bbs.path() / "node1");
  bbs.write("node1/dorinfo1.def", dorinfo("COM1:", 0));
  DoorRun run({.args = {"1"}, .link = CallerLink::stdioTerminal, .addLinkOption = false, .files = {},
               .launcher = {"/bin/sh", "-c", dayDreamWrapper(bbs, "--link=stdio"), "daydream-brambleholt.sh"}});
  ASSERT_TRUE(run.started());
  EXPECT_TRUE(run.waitForCaller("You have no time left today. Back to the BBS.")) << run.caller().dump(1, 24);
  EXPECT_EQ(run.waitExit(), 0);
  EXPECT_NE(run.readFile("BHOLT.LOG").value_or("").find(" end: time limit, exit code 0"), std::string::npos)
      << run.readFile("BHOLT.LOG").value_or("");
}

// Without --link the drop file's COM port is a serial port of the machine,
// where nobody is while the caller is on the door's pseudo-terminal: said,
// and the door does not stay. (COM9 here, a port no test machine has a line
// on, so nothing is sent to a real serial port.)
TEST(DayDreamRecipe, WithoutTheLinkTheSerialPortOpenedIsSaid) {
  NodeFolder bbs;
  fs::create_directories(bbs.path() / "node1");
  bbs.write("node1/dorinfo1.def", dorinfo("COM9:", 30));
  DoorRun run({.args = {"1"}, .link = CallerLink::stdioTerminal, .addLinkOption = false, .files = {},
               .launcher = {"/bin/sh", "-c", dayDreamWrapper(bbs, ""), "daydream-brambleholt.sh"}});
  ASSERT_TRUE(run.started());
  EXPECT_EQ(run.waitExit(), 0);
  const std::string said =
      "The drop file names COM9, so the door opens the serial port /dev/ttyS8, though its standard input is a "
      "pseudo-terminal: a BBS that runs its doors on a pseudo-terminal wants --link=stdio.";
  EXPECT_NE(run.readFile("BHOLT.LOG").value_or("").find(said), std::string::npos) << run.readFile("BHOLT.LOG").value_or("");
}

// The sample drop files, tried by hand as the sysop's guide says: in a terminal,
// in a folder holding the installed BHOLT.ANS and doorio.ctl.
struct Sample {
  const char* what;
  std::vector<std::string> extraArgs;
  std::string typeLogged;
};

class SampleDropFile : public ::testing::TestWithParam<Sample> {};

TEST_P(SampleDropFile, PlaysInTheTerminalItIsStartedIn) {
  const Sample& s = GetParam();
  const std::string dropFile = samples + "/" + s.what;
  std::vector<std::string> args{"1", "--dropfile=" + dropFile};
  args.insert(args.end(), s.extraArgs.begin(), s.extraArgs.end());
  DoorRun run({.args = args, .link = CallerLink::stdioTerminal, .addLinkOption = false, .files = {}});
  playsAndHangsUp(run);
  EXPECT_EQ(startLine(run), "node 1 start: link stdio, BBS type " + s.typeLogged + ", drop file " + dropFile +
                                ", player JOHN SMITH, 45 minutes");
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleDropFile,
                         ::testing::Values(Sample{"DOOR32.SYS", {}, "DOOR32"},
                                           Sample{"DOOR.SYS", {"--link=stdio"}, "DOORSYS"}),
                         bh::testing::ByWhat());

// socat in front of the door, through the wrapper, as the guide's line:
//   socat TCP-LISTEN:2323,bind=127.0.0.1,reuseaddr,fork EXEC:"telnet-door.sh FOLDER 1 --dropfile=..."
// Here socat connects to the test's caller instead of listening; the EXEC
// part, which splits at commas, is the guide's own.
TEST(SocatRecipe, TheWrapperGivesTheCallerATelnetDoor) {
  NodeFolder node;
  const std::string dropFile = node.write("DOOR32.SYS", enigmaDoor32);
  DoorRun run({.args = {},
               .link = CallerLink::tcp,
               .addLinkOption = false,
               .files = {},
               .launcher = {"/usr/bin/socat", "TCP:127.0.0.1:{port}",
                            "EXEC:" + telnetWrapper + " {folder} 1 --dropfile=" + dropFile},
               .callerTelnet = true});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForCaller(titlePrompt)) << run.caller().dump(1, 24);
  // socat's terminal is the door's controlling terminal: the sysop's view is drawn there.
  EXPECT_TRUE(run.waitFor([&] { return run.local().contains(titlePrompt); })) << run.local().dump(1, 25);
  run.type("\r");
  ASSERT_TRUE(run.waitForCaller(boardLegend)) << run.caller().dump(1, 24);
  run.hangUp();
  EXPECT_TRUE(run.waitFor([&] {
    return run.readFile("BHOLT.LOG").value_or("").find(" end: hang-up, exit code 0") != std::string::npos;
  })) << run.readFile("BHOLT.LOG").value_or("");
  EXPECT_EQ(startLine(run), "node 1 start: link stdio,telnet, BBS type DOOR32, drop file " + dropFile +
                                ", player JOHN SMITH, 45 minutes");
}

TEST(SocatRecipe, TheWrapperWithoutItsArgumentsSaysHowToCallIt) {
  const std::string command = telnetWrapper + " only-a-folder </dev/null >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
}

}  // namespace
}  // namespace bh::harness
