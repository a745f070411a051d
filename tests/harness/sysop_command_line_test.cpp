// What a sysop setting the door up meets: the usage text, the reasons for a
// node that did not start (in the session log, and on standard error when
// the door has no screen of its own), and a node that needs nothing but
// the drop file's path.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness/door_run.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace bh::harness {
namespace {

namespace fs = std::filesystem;

// Collects what comes from fd until end of file. A pipe or socket reports that only once every
// copy of its writing end is closed, so the parent has to close its own copy before calling this,
// or the read would wait for ever.
std::string readAllFrom(int fd) {
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal that interrupts the read is not the end of the data, so the read is tried again.
    if (n < 0 && errno == EINTR) continue;
    // 0 is end of file and a negative count is some other error; either way the bytes read so far
    // are returned.
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

// What a run of the door left behind. The code stays -1 when the pipes could not be made, and is
// -1 again when the door did not exit by itself.
struct Finished {
  int code = -1;
  std::string out, err;
};

// The door in folder, in a session of its own (no controlling terminal, so
// no local screen), standard input empty, standard output and error read.
Finished runDoor(const fs::path& folder, const std::vector<std::string>& args) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    // Reads from /dev/null end at once, so a door that asks for input cannot keep the test
    // waiting.
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // 127 is the shell's code for a command that could not be run, and no test here expects it.
    // _exit skips the exit handlers and output buffers the child has copied from the test program.
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    // The strings are all in place before any pointer to them is taken: adding one later could
    // move the others and leave argv pointing at freed memory. execv also needs the null pointer
    // that closes the list.
    std::vector<std::string> all{doorProgram()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Finished f;
  // The pipes are read before the wait, not after it: a door blocked on a full pipe would never
  // exit, and waitpid would never return.
  f.out = readAllFrom(out[0]);
  f.err = readAllFrom(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A door killed by a signal has no exit code of its own; -1 keeps it apart from every code the
  // tests expect.
  f.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return f;
}

// GoogleTest builds a new fixture for each test, so no test finds files of another. Inside one
// test the runs share the folder, and the loops below clear it themselves.
class SysopCommandLine : public ::testing::Test {
 protected:
  ScratchFolder scratch_{"sysop"};
  // Must stay below scratch_: members are initialised in the order they are declared, and this one
  // takes its path from it.
  const fs::path folder_ = scratch_.path();
};

TEST_F(SysopCommandLine, HelpPrintsTheUsageOnStandardOutput) {
  for (const char* option : {"--help", "-h"}) {
    const Finished f = runDoor(folder_, {option});
    SCOPED_TRACE(option);
    EXPECT_EQ(f.code, 0);
    EXPECT_EQ(f.err, "");
    EXPECT_TRUE(f.out.starts_with("Usage: brambleholt NODE [options] [switches]")) << f.out;
    // The space after /S and /L keeps a longer switch that merely begins the same way from
    // matching.
    for (const char* part : {"/S ", "/L ", "--link=LINK", "--charset=", "--dropfile=PATH", "--log=PATH", "--log=off",
                             "--version", "/Bspeed", "DOOR32 DOOR32.SYS", "BHOLT.LOG", "Exit codes:", "Examples:"})
      EXPECT_NE(f.out.find(part), std::string::npos) << part;
    // Asking for the usage is not a session, so it leaves no log.
    EXPECT_FALSE(fs::exists(folder_ / "BHOLT.LOG"));
  }
}

// Each reason must appear in full both on standard error and in the log. Only the missing control
// file gives 104; the other failures exit with 0, so there the text alone tells the sysop what
// went wrong. The two node9 cases reach the same message by different ways: a trailing slash
// without a BH.1, and no slash with a BH.1 that sets BBSTYPE DOOR32.
TEST_F(SysopCommandLine, WithoutALocalScreenStartUpFailuresGoToStandardError) {
  struct Case {
    std::vector<std::string> args;
    std::string said;  // on standard error and in the log
    int code;
    // Empty means that no BH.1 is written, as opposed to an empty one.
    std::string nodeFile = {};  // BH.1 for the run
  } cases[] = {
      {{"1"},
       "start-up failure: Configuration file, BH.1, is missing! (looked for " + (folder_ / "BH.1").string() +
           " and " + (folder_ / "doorio.ctl").string() + ")",
       104},
      {{"1", "--dropfile=nowhere/door32.sys"},
       "start-up failure: Cannot find the drop file " + (folder_ / "nowhere/door32.sys").string(), 0},
      {{"1", "--dropfile=" + folder_.string()},
       "start-up failure: --dropfile= names the folder " + folder_.string() +
           ", and BBSTYPE LOCAL reads no drop file: set BBSTYPE in the control file to the kind the BBS writes, or "
           "name the drop file itself",
       0},
      {{"1", "--dropfile=" + (folder_ / "node9").string() + "/"},
       "start-up failure: The drop file's folder " + (folder_ / "node9").string() + " does not exist", 0},
      {{"1", "--dropfile=" + (folder_ / "node9").string()},
       "start-up failure: The drop file's folder " + (folder_ / "node9").string() + " does not exist", 0,
       "BBSTYPE DOOR32\r\n"},
      {{"1", "--dropfile=/etc/passwd"},
       "start-up failure: Unknown kind of drop file passwd (the name must be DOOR.SYS, DOOR32.SYS, DORINFOn.DEF, "
       "PCBOARD.SYS, CHAIN.TXT, CALLINFO.BBS, SFDOORS.DAT, JUMPER.DAT, TRIBBS.SYS or INFO.BBS)",
       0},
      {{"1"},
       "start-up failure: Invalid parameter (line \"BBSTYPE MAXIMUS\" in " + (folder_ / "BH.1").string() +
           "; BBSTYPE takes LOCAL, WILDCAT, QUICK, PCB12, WWIV, PCB15, QBBS, RBBS, PHOENIX, RBBS1, QBBS1, PCB14, "
           "DOORSYS, SPITFIRE, 2AM, TRIBBS, DOOR32 or SERVER)",
       0, "BBSTYPE MAXIMUS\r\n"},
  };
  for (const Case& c : cases) {
    // A log left by the case before could satisfy the searches below, and an old BH.1 would change
    // what the door reads. Removing a file that is not there is no error.
    fs::remove(folder_ / "BHOLT.LOG");
    fs::remove(folder_ / "BH.1");
    if (!c.nodeFile.empty()) std::ofstream(folder_ / "BH.1", std::ios::binary) << c.nodeFile;
    const Finished f = runDoor(folder_, c.args);
    SCOPED_TRACE(c.said);
    EXPECT_EQ(f.code, c.code);
    // The program's name in front and the newline behind pin both ends of the message, so text
    // added to it fails the test; other lines may stand around it.
    EXPECT_NE(f.err.find("brambleholt: " + c.said + "\n"), std::string::npos) << f.err;
    const std::string log = fileBytes(folder_ / "BHOLT.LOG");
    EXPECT_NE(log.find(" node 1 " + c.said + "\n"), std::string::npos) << log;
    // A node that failed to start still gets its closing line in the log.
    EXPECT_NE(log.find(" node 1 end: "), std::string::npos) << log;
  }
}

// Every command line the door cannot use: one line on standard error with
// the usage hint, exit code 2, and no file made, whether tried by hand in a
// terminal or started by a BBS. Under a BBS a session log that is there
// already keeps the reason.
TEST_F(SysopCommandLine, ABadCommandLineExitsTwoAndMakesNoFile) {
  // The same text is expected on standard error and in the log, each with its own words around it.
  // In the /B38400 case the switch stands where the node belongs, so it is taken for the node
  // number, and the message shows its first three characters, /B3.
  struct Case {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{}, "No node given (the node number comes first, or /L for a local game)"},
      {{"-V"}, "Unknown option -V"},
      {{"4", "--frobnicate"}, "Unknown option --frobnicate"},
      {{"abc"}, "Invalid node number abc: the node must be 0 to 255."},
      {{"256", "--link=stdio"}, "Invalid node number 256: the node must be 0 to 255."},
      {{"/B38400", "1"}, "Invalid node number /B3: the node must be 0 to 255."},
      {{"1", "--charset=latin1"}, "Unknown character set in --charset=latin1 (use cp437, utf8 or auto)"},
      {{"1", "--dropfile="},
       "--dropfile= names no drop file (give its path, as in --dropfile=/bbs/node1/door32.sys)"},
  };
  // Each case runs three times: in a terminal, without one in an empty folder, and without one in
  // a folder that already has a log.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const std::string line = "brambleholt: " + c.said + " (brambleholt --help lists the options)\n";
    // The folder starts without the shipped data, so that finding it empty afterwards proves the
    // door made nothing.
    DoorRun run({.args = c.args, .addLinkOption = false, .files = {}, .shippedData = false, .keepStderr = true});
    EXPECT_EQ(run.waitExit(), 2);
    EXPECT_EQ(run.stderrText(), line);
    EXPECT_TRUE(fs::is_empty(run.folder())) << "a file was made in " << run.folder();

    fs::remove(folder_ / "BHOLT.LOG");
    Finished f = runDoor(folder_, c.args);
    EXPECT_EQ(f.code, 2);
    EXPECT_EQ(f.err, line);
    EXPECT_TRUE(fs::is_empty(folder_)) << "a file was made under a BBS";

    // The log's presence is what makes the door write the reason down; the run before showed that
    // it does not create one. The earlier line shows that the door appends and does not start the
    // file afresh.
    std::ofstream(folder_ / "BHOLT.LOG") << "earlier line\n";
    f = runDoor(folder_, c.args);
    EXPECT_EQ(f.code, 2);
    const std::string log = fileBytes(folder_ / "BHOLT.LOG");
    EXPECT_TRUE(log.starts_with("earlier line\n")) << log;
    EXPECT_NE(log.find(" start-up failure: " + c.said + ", exit code 2\n"), std::string::npos) << log;
    // With the log gone the folder must be empty again, so the log was the only file touched.
    fs::remove(folder_ / "BHOLT.LOG");
    EXPECT_TRUE(fs::is_empty(folder_));
  }
}

// Standard error on the caller's own connection (a BBS running the door on
// standard I/O): the sysop's message stays off it.
TEST_F(SysopCommandLine, StartUpFailuresStayOffTheCallersConnection) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    // Input, output and error are all the same socket, so a message written to standard error
    // would reach the caller.
    for (int fd = 0; fd <= 2; ++fd) ::dup2(pair[1], fd);
    if (::chdir(folder_.c_str()) != 0) ::_exit(127);
    const std::string program = doorProgram();
    ::execl(program.c_str(), program.c_str(), "1", "--link=stdio", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pair[1]);
  // Ends when the door has exited, as the parent has closed its copy of the door's end.
  const std::string caller = readAllFrom(pair[0]);
  ::close(pair[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 104);
  // The caller may be sent other text; only the sysop's message must be missing.
  EXPECT_EQ(caller.find("start-up failure"), std::string::npos) << caller;
  EXPECT_NE(fileBytes(folder_ / "BHOLT.LOG").find("start-up failure: Configuration file, BH.1, is missing!"),
            std::string::npos);
}

// The sixth line is the caller's name and the ninth his minutes: the session log below shows them
// as JOHN SMITH and 45 minutes.
const std::string door32Sys =
    "2\r\n0\r\n38400\r\nTest BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n1\r\n";

// The record commands from cron: a damaged folder found wrong (exit code
// 1), mended without a question, found whole, and listed; in another folder
// named with --dir.
TEST_F(SysopCommandLine, RecordCommandsCheckRepairAndListAFolder) {
  // Builds one 42-byte record: a length byte and the name, filled with zeros to 36 bytes, then the
  // total in four bytes and the games in two, lowest byte first. A total of 700 (0x2BC) becomes BC
  // 02 00 00. The name may have at most 35 characters, or resize would cut it.
  const auto record = [](const std::string& name, int total, int games) {
    std::string r(1, static_cast<char>(name.size()));
    r += name;
    r.resize(36, '\0');
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<char>(total >> (8 * i)));
    for (int i = 0; i < 2; ++i) r.push_back(static_cast<char>(games >> (8 * i)));
    return r;
  };
  const fs::path door = folder_ / "door";
  fs::create_directory(door);
  // Two whole records and 4 stray bytes: 2 * 42 + 4 = 88, the length the check reports.
  std::ofstream(door / "BHScores.dat", std::ios::binary) << record("JOHN SMITH", 700, 3) + record("ANN", 40, 2) + "torn";
  std::ofstream(door / "HofK.dat", std::ios::binary) << std::string(47, '\0');
  const std::string dir = "--dir=" + door.string();

  Finished f = runDoor(folder_, {"--check", dir});
  EXPECT_EQ(f.code, 1);
  EXPECT_EQ(f.out,
            "BHScores.dat: its length, 88 bytes, is not a whole number of 42-byte records: the last 4 bytes are a "
            "record cut short\n"
            "BHScores.dat 2 records, HofK.dat 1 record: 1 problem, 1 of which --check --repair can mend.\n");
  // The repair still finds the 4 bytes, so the check before it only reported them. Once mended,
  // the file is 84 bytes long and the exit code is 0.
  f = runDoor(folder_, {"--check", "--repair", dir});
  EXPECT_EQ(f.code, 0) << f.err;
  EXPECT_NE(f.out.find("BHScores.dat: cut off the 4 bytes of a record cut short\n"), std::string::npos) << f.out;
  EXPECT_EQ(fs::file_size(door / "BHScores.dat"), 84u);
  f = runDoor(folder_, {"--players", dir});
  EXPECT_EQ(f.code, 0);
  EXPECT_EQ(f.out,
            "        #  Player                                      Total   Games  Rank\n"
            "        1  JOHN SMITH                                    700       3  Knave\n"
            "        2  ANN                                            40       2  Jester\n"
            "2 players\n");
  // The log goes to the folder named with --dir, not the one the command ran in, and has a dash
  // where a session's lines have the node number.
  const std::string log = fileBytes(door / "BHOLT.LOG");
  EXPECT_NE(log.find(" node - sysop "), std::string::npos) << log;
  EXPECT_NE(log.find(": repair: BHScores.dat: cut off the 4 bytes of a record cut short\n"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(folder_ / "BHOLT.LOG"));
}

TEST(SessionLogOfARun, StartAndEndOfEachWayOut) {
  struct Case {
    const char* what;
    std::vector<std::string> extraArgs;
    bool quit;             // the caller quits; otherwise he hangs up at the title
    std::string logName;   // where the log is expected ("" for none)
    const char* ending;
  } cases[] = {
      {"quit", {}, true, "BHOLT.LOG", "end: quit, exit code 0, 0 points"},
      {"hang-up", {}, false, "BHOLT.LOG", "end: hang-up, exit code 0, 0 points"},
      {"moved", {"--log=node1.log"}, false, "node1.log", "end: hang-up, exit code 0, 0 points"},
      {"off", {"--log=off"}, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The path is given relative to the door's folder; the log is expected to name it in full.
    std::vector<std::string> args{"1", "--dropfile=door32.sys"};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    // No control file: the drop file on the command line is all the node needs.
    DoorRun run({.args = args, .link = CallerLink::socketPair, .files = {{"door32.sys", door32Sys}}});
    ASSERT_TRUE(run.waitForCaller("Press <ENTER> To Continue")) << run.local().dump(1, 25);
    if (c.quit) {
      run.type("\r");
      ASSERT_TRUE(run.waitForCaller("Hall Of Kings"));
      run.type("q");
      ASSERT_TRUE(run.waitForCaller("Are you sure? (Y/n)"));
      run.type("y");
      ASSERT_TRUE(run.waitForCaller("Press Any Key"));
      run.type(" ");
    } else {
      run.hangUp();
    }
    EXPECT_EQ(run.waitExit(), 0);
    if (c.logName.empty()) {
      EXPECT_FALSE(fs::exists(fs::path(run.folder()) / "BHOLT.LOG"));
      // With logging off there are no lines to compare.
      continue;
    }
    const std::optional<std::string> log = run.readFile(c.logName);
    ASSERT_TRUE(log.has_value());
    std::istringstream lines(*log);
    // A session writes exactly three lines: start, terminal and end. The fourth read has to fail.
    std::string start, terminal, end, more;
    std::getline(lines, start);
    std::getline(lines, terminal);
    std::getline(lines, end);
    EXPECT_FALSE(std::getline(lines, more)) << *log;
    const std::string dropFile = (fs::path(run.folder()) / "door32.sys").string();
    // The first 19 characters are the date and time, which differ from run to run; the space after
    // them belongs to the text compared.
    EXPECT_EQ(start.substr(19), " node 1 start: link fd:3, BBS type DOOR32, drop file " + dropFile +
                                     ", player JOHN SMITH, 45 minutes");
    // The test's caller is a bare socket that answers no probe, so the log gives the character set
    // as CP437 and says why.
    EXPECT_EQ(terminal.substr(19), " node 1 terminal: no terminal type; RIP probe: not RIP; CP437, no answer to the "
                                   "probe (the terminal type does not say)");
    EXPECT_EQ(end.substr(19), std::string(" node 1 ") + c.ending);
  }
}

}  // namespace
}  // namespace bh::harness
