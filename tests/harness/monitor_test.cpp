// The sysop's monitor against the real door: a door with a caller on its
// link, `brambleholt --monitor` in a pseudo-terminal of its own, both read
// back through a terminal emulator.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness/door_run.h"
#include "harness/monitor_run.h"
#include "support/door_texts.h"

namespace bh::harness {
namespace {

constexpr const char* chatHeader = "The King wants to chat with you.";
constexpr const char* detachNote = "Ctrl-] detaches";
constexpr const char* socketName = "BHMON.1";
// What xterm sends for the function keys the monitor's terminal has.
constexpr const char* keyF1 = "\x1bOP";
constexpr const char* keyF2 = "\x1bOQ";
constexpr const char* keyF7 = "\x1b[18~";
constexpr const char* keyF10 = "\x1b[21~";
constexpr const char* detachKey = "\x1d";

std::map<std::string, std::string> node1() {
  return {
      {"BH.1", "SYSOPFIRST Ada\r\nSYSOPLAST Lovelace\r\nBBSNAME Bramble Test BBS\r\nBBSTYPE DOOR32\r\nSTATUS ON\r\n"},
      {"DOOR32.SYS", "2\r\n0\r\n38400\r\nTest BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n1\r\n"},
  };
}

// As a BBS's daemon runs it: no terminal, the caller reached over TCP.
DoorRunOptions headlessDoor() {
  return {.args = {"1"}, .link = CallerLink::tcp, .files = node1(), .headless = true};
}

MonitorRunOptions attachTo(const DoorRun& door) { return {.args = {"--monitor", "1"}, .folder = door.folder()}; }

std::string dump(DoorRun& door, MonitorRun& mon) {
  return "caller:\n" + door.caller().dump(1, 24) + "monitor:\n" + mon.screen().dump(1, mon.screen().rows()) +
         "monitor output:\n" + mon.output();
}

bool socketThere(const DoorRun& door) {
  struct stat st{};
  return lstat((door.folder() + "/" + socketName).c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The door has made its socket: it has started.
void waitForSocket(DoorRun& door) {
  ASSERT_TRUE(door.waitFor([&] { return socketThere(door); })) << door.caller().dump(1, 24);
}

// The status line's time field, in seconds; -1 when it does not read as M:SS.
int timeField(MonitorRun& mon) {
  const std::string row = mon.screen().rowText(25);
  const std::string field = row.substr(73, row.find_last_not_of(' ') + 1 - 73);
  const auto colon = field.find(':');
  if (colon == std::string::npos || colon == 0 || field.size() != colon + 3) return -1;
  return std::stoi(field.substr(0, colon)) * 60 + std::stoi(field.substr(colon + 1));
}

bool sameRows(TerminalScreen& a, TerminalScreen& b, int rows) {
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= 80; ++column)
      if (!(a.cell(column, row) == b.cell(column, row))) return false;
  return true;
}

// Takes the caller past the title to the first board and waits until the
// monitor shows the board too.
void playToTheBoard(DoorRun& door, MonitorRun& mon) {
  ASSERT_TRUE(door.waitForCaller(titlePrompt));
  door.type("\r");
  ASSERT_TRUE(door.waitForCaller(boardLegend)) << dump(door, mon);
  ASSERT_TRUE(mon.waitFor([&] { return mon.screen().contains(boardLegend); }, &door)) << dump(door, mon);
}

TEST(Monitor, ShowsTheSame25RowsAsTheDoorsOwnConsole) {
  DoorRun door({.args = {"1"}, .files = node1()});  // a door with its local view on a terminal
  waitForSocket(door);
  MonitorRun mon(attachTo(door));
  for (const char* prompt : {titlePrompt, boardLegend}) {
    ASSERT_TRUE(door.waitForCaller(prompt)) << dump(door, mon);
    EXPECT_TRUE(mon.waitFor([&] { return sameRows(mon.screen(), door.local(), 25); }, &door))
        << "at \"" << prompt << "\"\nlocal:\n" << door.local().dump(1, 25) << dump(door, mon);
    door.type("\r");
  }
  // The monitor's note stands below the console, never in it.
  EXPECT_TRUE(mon.screen().rowText(26).find(detachNote) != std::string::npos) << dump(door, mon);
  EXPECT_FALSE(door.local().contains(detachNote));
}

TEST(Monitor, OfAHeadlessDoorShowsTheCallersScreenAndTheStatusLine) {
  DoorRun door(headlessDoor());
  waitForSocket(door);
  MonitorRun mon(attachTo(door));
  for (const char* prompt : {titlePrompt, boardLegend}) {
    ASSERT_TRUE(door.waitForCaller(prompt)) << dump(door, mon);
    EXPECT_TRUE(mon.waitFor([&] { return sameRows(mon.screen(), door.caller(), 24); }, &door))
        << "at \"" << prompt << "\"\n" << dump(door, mon);
    EXPECT_TRUE(mon.screen().rowText(25).starts_with("JOHN SMITH                Brambleholt v1.13 - Node 1"))
        << dump(door, mon);
    door.type("\r");
  }
}

TEST(Monitor, F7FromTheMonitorAddsFiveMinutesToTheTimeFieldAndF1ShowsTheHelpLine) {
  DoorRun door(headlessDoor());
  waitForSocket(door);
  MonitorRun mon(attachTo(door));
  ASSERT_TRUE(mon.waitFor([&] { return mon.screen().contains("JOHN SMITH") && timeField(mon) > 0; }, &door))
      << dump(door, mon);
  const int before = timeField(mon);
  const auto read = std::chrono::steady_clock::now();
  mon.type(keyF7);
  // Five minutes on, less the seconds that have passed since the field was
  // read (by the test's own clock, however slow the machine), and the one it
  // may have been showing for already.
  auto secondsSinceRead = [&] {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - read).count());
  };
  EXPECT_TRUE(mon.waitFor(
      [&] {
        const int now = timeField(mon);
        return now >= before + 300 - secondsSinceRead() - 1 && now <= before + 300;
      },
      &door))
      << "before " << before << "\n" << dump(door, mon);
  // F1 puts the help line in the status row, the time field still counting.
  mon.type(keyF1);
  EXPECT_TRUE(mon.waitFor([&] { return mon.screen().rowText(25).starts_with(" F1=Help Toggle \u2502 F2=Chat"); }, &door))
      << dump(door, mon);
  EXPECT_TRUE(mon.waitFor([&] { return timeField(mon) > before; }, &door)) << dump(door, mon);
  EXPECT_TRUE(mon.screen().rowText(25).starts_with(" F1=Help Toggle")) << dump(door, mon);
}

TEST(Monitor, F2ChatsWithTheCallerAndEscGivesTheBoardBack) {
  DoorRun door(headlessDoor());
  waitForSocket(door);
  MonitorRun mon(attachTo(door));
  ASSERT_NO_FATAL_FAILURE(playToTheBoard(door, mon));
  mon.type(keyF2);
  ASSERT_TRUE(door.waitForCaller(chatHeader)) << dump(door, mon);
  mon.type("hello John\r");
  EXPECT_TRUE(door.waitForCaller("hello John")) << dump(door, mon);
  EXPECT_TRUE(mon.waitFor([&] { return mon.screen().contains("hello John"); }, &door)) << dump(door, mon);
  // The caller's 8-bit CSI and a clear-screen reach the monitor as glyphs
  // in cells, never as a command to the sysop's terminal.
  door.type("\x9b" "2J");
  EXPECT_TRUE(mon.waitFor([&] { return mon.screen().contains("\u00a22J"); }, &door)) << dump(door, mon);
  EXPECT_TRUE(mon.screen().contains("<S> Scoreboard")) << dump(door, mon);
  mon.type("\x1b");
  EXPECT_TRUE(door.waitFor([&] { return !door.caller().contains(chatHeader) && door.caller().contains(boardLegend); }))
      << dump(door, mon);
}

TEST(Monitor, F10EjectsTheCallerAndTheMonitorSeesTheEnd) {
  DoorRun door(headlessDoor());
  waitForSocket(door);
  MonitorRun mon(attachTo(door));
  ASSERT_NO_FATAL_FAILURE(playToTheBoard(door, mon));
  mon.type(keyF10);
  EXPECT_TRUE(door.waitForCaller("returning you to the BBS!")) << dump(door, mon);
  EXPECT_EQ(door.waitExit(), 0);
  // Two empty lines, white on black (bright and black were set already at
  // the board's last drawing), the message.
  EXPECT_NE(door.callerBytes().find("\r\n\r\n\x1b[37mThe SYSOP has terminated the game and is returning you to the BBS!"),
            std::string::npos)
      << door.callerBytes().substr(door.callerBytes().size() > 200 ? door.callerBytes().size() - 200 : 0);
  EXPECT_EQ(mon.waitExit(&door), 0);
  EXPECT_NE(mon.output().find("The door on node 1 has ended."), std::string::npos) << mon.output();
  EXPECT_FALSE(socketThere(door));
}

TEST(Monitor, DetachLeavesTheDoorAndTheCallerPlaying) {
  DoorRun door(headlessDoor());
  waitForSocket(door);
  MonitorRun mon(attachTo(door));
  ASSERT_TRUE(door.waitForCaller(titlePrompt));
  ASSERT_TRUE(mon.waitFor([&] { return mon.screen().contains(titlePrompt); }, &door)) << dump(door, mon);
  mon.type(detachKey);
  EXPECT_EQ(mon.waitExit(&door), 0);
  EXPECT_NE(mon.output().find("Detached from node 1; the door plays on."), std::string::npos) << mon.output();
  door.type("\r");
  EXPECT_TRUE(door.waitForCaller(boardLegend)) << door.caller().dump(1, 24);
  door.type("q");
  ASSERT_TRUE(door.waitForCaller("Are you sure? (Y/n)"));
  door.type("y");
  ASSERT_TRUE(door.waitForCaller("Press Any Key"));
  door.type(" ");
  EXPECT_EQ(door.waitExit(), 0);
  EXPECT_FALSE(socketThere(door));
}

TEST(Monitor, ASecondMonitorWatchesOnlyUntilTheFirstDetaches) {
  DoorRun door(headlessDoor());
  waitForSocket(door);
  MonitorRun first(attachTo(door));
  ASSERT_TRUE(first.waitFor([&] { return first.screen().contains(titlePrompt); }, &door)) << dump(door, first);
  MonitorRun second(attachTo(door));
  ASSERT_TRUE(second.waitFor([&] { return second.screen().contains("watching only"); }, &door)) << dump(door, second);
  EXPECT_FALSE(first.screen().contains("watching only"));
  first.type(detachKey);
  EXPECT_EQ(first.waitExit(&door), 0);
  // The keyboard passes on, and the second monitor is told.
  ASSERT_TRUE(second.waitFor([&] { return !second.screen().contains("watching only"); }, &door)) << dump(door, second);
  second.type("\r");
  EXPECT_TRUE(second.waitFor([&] { return door.caller().contains(boardLegend); }, &door)) << dump(door, second);
}

TEST(Monitor, AnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the other user's monitor is started as nobody";
  DoorRun door(headlessDoor());
  waitForSocket(door);
  struct stat st{};
  ASSERT_EQ(lstat((door.folder() + "/" + socketName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(chmod(door.folder().c_str(), 0755), 0);
  {
    MonitorRun mon({.args = {"--monitor", "1"}, .folder = door.folder(), .user = nobodyUid()});
    EXPECT_EQ(mon.waitExit(&door), 1);
    EXPECT_NE(mon.output().find("permission denied"), std::string::npos) << mon.output();
  }
  {
    // The list shows the node it may not ask, and does not say no door runs.
    MonitorRun list({.args = {"--monitor"}, .folder = door.folder(), .user = nobodyUid()});
    EXPECT_EQ(list.waitExit(&door), 0);
    const std::string out = list.output();
    EXPECT_EQ(out.rfind("Node  Player", 0), 0u) << out;
    EXPECT_NE(out.find("   1  (node 1: permission denied"), std::string::npos) << out;
    EXPECT_EQ(out.find("No door is running"), std::string::npos) << out;
  }
  // Even with the file opened to all, the door asks who is on the other end.
  ASSERT_EQ(chmod((door.folder() + "/" + socketName).c_str(), 0666), 0);
  {
    MonitorRun mon({.args = {"--monitor", "1"}, .folder = door.folder(), .user = nobodyUid()});
    EXPECT_EQ(mon.waitExit(&door), 1);
    EXPECT_NE(mon.output().find("Only the door's own user and root may attach to this node."), std::string::npos)
        << mon.output();
  }
  ASSERT_TRUE(door.waitForCaller(titlePrompt));
  door.type("\r");
  EXPECT_TRUE(door.waitForCaller(boardLegend));
}

// A socket file left by a door that was killed: nobody listens on it.
void leaveStaleSocket(const std::string& folder, const std::string& name = socketName) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string path = folder + "/" + name;
  ASSERT_LT(path.size(), sizeof a.sun_path);
  path.copy(a.sun_path, path.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  close(fd);
}

TEST(Monitor, AStaleSocketIsReplacedAndTheSocketGoesWithTheDoor) {
  DoorRunOptions options = headlessDoor();
  options.prepare = [](const std::string& folder) { leaveStaleSocket(folder); };
  DoorRun door(options);
  ASSERT_TRUE(door.waitForCaller(titlePrompt)) << door.caller().dump(1, 24);
  MonitorRun mon(attachTo(door));
  ASSERT_TRUE(mon.waitFor([&] { return mon.screen().contains(titlePrompt); }, &door)) << dump(door, mon);
  door.hangUp();
  EXPECT_EQ(door.waitExit(), 0);
  EXPECT_EQ(mon.waitExit(&door), 0);
  EXPECT_FALSE(socketThere(door));
}

TEST(Monitor, ListsTheRunningNodesFromWhatTheDoorsAnswer) {
  DoorRunOptions options = headlessDoor();
  // The socket of a node whose door is gone is not listed.
  options.prepare = [](const std::string& folder) { leaveStaleSocket(folder, "BHMON.2"); };
  DoorRun door(options);
  waitForSocket(door);
  MonitorRun list({.args = {"--monitor", "--dir=" + door.folder()}, .folder = "/"});
  EXPECT_EQ(list.waitExit(&door), 0);
  const std::string out = list.output();
  EXPECT_NE(out.find("Node  Player"), std::string::npos) << out;
  EXPECT_NE(out.find("   1  JOHN SMITH"), std::string::npos) << out;
  EXPECT_NE(out.find("tcp:127.0.0.1:"), std::string::npos) << out;
  EXPECT_EQ(out.find("   2  "), std::string::npos) << out;
}

// A socket in a node's name whose program never accepts: with room in its
// backlog a monitor's connection goes in and is never answered; with a full
// backlog (stuck) no connection goes in at all.
class SilentSocket {
 public:
  SilentSocket(const std::string& folder, int node, bool stuck) {
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = folder + "/BHMON." + std::to_string(node);
    path.copy(a.sun_path, sizeof a.sun_path - 1);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, stuck ? 0 : 8) != 0)
      return;
    // Fills the backlog: the kernel refuses the next connection at once.
    for (int i = 0; stuck && i < 16; ++i) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        full_ = errno == EAGAIN;
        close(fd);
        break;
      }
      queued_.push_back(fd);
    }
  }
  ~SilentSocket() {
    for (int fd : queued_) close(fd);
    close(listener_);
  }
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;
  bool full() const { return full_; }

 private:
  int listener_ = -1;
  std::vector<int> queued_;
  bool full_ = false;
};

// Silent and stuck nodes cost one short deadline together, not each its own
// (nor, stuck, for ever): the list and an attach both come back.
TEST(Monitor, SilentAndStuckNodesCostOneShortWait) {
  DoorRun door(headlessDoor());
  waitForSocket(door);
  std::vector<std::unique_ptr<SilentSocket>> silent;
  for (int node = 2; node <= 6; ++node) silent.push_back(std::make_unique<SilentSocket>(door.folder(), node, false));
  SilentSocket stuck(door.folder(), 7, true);
  ASSERT_TRUE(stuck.full());
  {
    MonitorRun list({.args = {"--monitor"}, .folder = door.folder()});
    EXPECT_EQ(list.waitExit(&door, 10000), 0) << list.output();
    const std::string out = list.output();
    EXPECT_NE(out.find("   1  JOHN SMITH"), std::string::npos) << out;
    for (int node = 2; node <= 7; ++node)
      EXPECT_NE(out.find("   " + std::to_string(node) + "  (no answer)"), std::string::npos) << out;
  }
  for (const char* node : {"7"}) {
    MonitorRun mon({.args = {"--monitor", node}, .folder = door.folder()});
    EXPECT_EQ(mon.waitExit(&door, 10000), 1) << mon.output();
    EXPECT_NE(mon.output().find(std::string("brambleholt: node ") + node + ": no answer"), std::string::npos)
        << mon.output();
  }
}

// An 80 x 24 terminal has no room for the node's status line: the monitor
// says so rather than lose it silently.
TEST(Monitor, ATerminalTooShortForTheStatusLineIsTold) {
  DoorRun door(headlessDoor());
  waitForSocket(door);
  MonitorRun mon({.args = {"--monitor", "1"}, .folder = door.folder(), .rows = 24});
  ASSERT_TRUE(mon.waitFor([&] { return mon.screen().contains(titlePrompt); }, &door)) << dump(door, mon);
  mon.type(detachKey);
  EXPECT_EQ(mon.waitExit(&door), 0);
  EXPECT_NE(mon.output().find("The terminal had fewer than 25 rows: node 1's status line was not shown."),
            std::string::npos)
      << mon.output();
}

// A monitor that attaches and then never reads what it is sent.
int hungMonitor(const std::string& folder) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int small = 1024;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string path = folder + "/" + socketName;
  path.copy(a.sun_path, sizeof a.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  const std::string attach = std::string("A\x04\x00", 3) + "BHM1";
  if (write(fd, attach.data(), attach.size()) != static_cast<ssize_t>(attach.size())) return -1;
  return fd;
}

TEST(Monitor, AMonitorThatNeverReadsHoldsNothingUpAndSigtermStillTakesTheSocket) {
  DoorRun door(headlessDoor());
  waitForSocket(door);
  const int hung = hungMonitor(door.folder());
  ASSERT_GE(hung, 0);
  ASSERT_TRUE(door.waitForCaller(titlePrompt));
  door.type("\r");
  ASSERT_TRUE(door.waitForCaller(boardLegend)) << door.caller().dump(1, 24);
  for (int i = 0; i < 200; ++i) door.type(i % 2 == 0 ? "6" : "4");
  door.type("q");
  EXPECT_TRUE(door.waitForCaller("Are you sure? (Y/n)")) << door.caller().dump(1, 24);
  door.signal(SIGTERM);
  EXPECT_EQ(door.waitExit(), 0);
  EXPECT_FALSE(socketThere(door));
  close(hung);
}

TEST(Monitor, AFileInTheSocketsWayLeavesTheDoorPlayingWithoutAndLogged) {
  DoorRunOptions options = headlessDoor();
  options.files[socketName] = "the sysop's notes";
  DoorRun door(options);
  ASSERT_TRUE(door.waitForCaller(titlePrompt)) << door.caller().dump(1, 24);
  door.type("\r");
  EXPECT_TRUE(door.waitForCaller(boardLegend)) << door.caller().dump(1, 24);
  EXPECT_EQ(door.readFile(socketName), "the sysop's notes");
  const auto log = door.readFile("BHOLT.LOG");
  ASSERT_TRUE(log.has_value());
  EXPECT_NE(log->find("node 1 no monitor socket: \"BHMON.1\" is in the way and is not a socket"), std::string::npos)
      << *log;
}

struct MonitorCommandCase {
  std::vector<std::string> args;
  int exitCode;
  std::string says;
};

TEST(Monitor, CommandLinesWithoutADoorSayWhy) {
  std::string folder = "/tmp/bh-monitor-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  // The folder is named as the system names it, the way a sysop would cd there.
  const std::string named = std::filesystem::canonical(folder).string();
  const std::vector<MonitorCommandCase> cases = {
      {{"--monitor"}, 0, "No door is running in " + named + "."},
      {{"--monitor", "7"}, 1, "brambleholt: no door is running node 7 in " + named},
      {{"--monitor=7"}, 1, "brambleholt: no door is running node 7 in " + named},
      {{"--monitor", "256"}, 2, "\"256\" is not a node (0 to 255) or --dir=FOLDER"},
      {{"--monitor", "1", "2"}, 2, "\"2\" is not a node"},
      {{"--monitor", "1", "--dir=" + folder + "/gone"}, 1, "brambleholt: cannot enter "},
  };
  for (const auto& c : cases) {
    MonitorRun mon({.args = c.args, .folder = folder});
    EXPECT_EQ(mon.waitExit(), c.exitCode) << c.args.back();
    EXPECT_NE(mon.output().find(c.says), std::string::npos) << c.args.back() << "\n" << mon.output();
  }
  rmdir(folder.c_str());
}

}  // namespace
}  // namespace bh::harness
