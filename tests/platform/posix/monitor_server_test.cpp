// The monitor socket with real UNIX sockets in a folder of the test's own,
// served by the real idle wait, and monitors played by raw connections.
#include "platform/monitor_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/poll_idle.h"
#include "support/scripted_keyboard.h"

namespace bh {
namespace {

namespace fs = std::filesystem;
using monitor::Frame;
using monitor::FrameType;

// A relative name: server and peers look it up in the current folder, so an InFolder must be in
// place before either uses it.
constexpr const char* name = "BHMON.1";

// The test runs inside a fresh folder, as the door runs in its node's.
class InFolder {
 public:
  // mkdtemp writes the final name over the X's, so the template must be a writable string and not
  // a literal.
  InFolder() : before_(fs::current_path()) {
    std::string templ = (fs::temp_directory_path() / "bh-monitor-XXXXXX").string();
    folder_ = mkdtemp(templ.data());
    fs::current_path(folder_);
  }
  ~InFolder() {
    // Started from a folder its user may not enter again (a test run as
    // nobody from someone's home), the run goes on in the temp folder.
    std::error_code ec;
    // The run leaves the folder before deleting it. The error_code forms keep a failure from
    // throwing out of the destructor.
    fs::current_path(before_, ec);
    if (ec) fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(folder_, ec);
  }
  const fs::path& path() const { return folder_; }

 private:
  fs::path before_;
  fs::path folder_;
};

// Copies at most one byte less than sun_path holds into a zeroed struct, so the path stays
// zero-terminated. With a 108-byte sun_path, as on Linux, that is 107 bytes.
sockaddr_un addressOf(const std::string& socket) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  socket.copy(a.sun_path, sizeof a.sun_path - 1);
  return a;
}

// A monitor at the raw socket.
class Peer {
 public:
  // Connects at once, so a server must already listen at the name. The outcome is kept instead of
  // asserted, which lets a forked child report a failure through its exit code.
  explicit Peer(int receiveBuffer = 0) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const sockaddr_un a = addressOf(name);
    connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  }
  ~Peer() { close(fd_); }
  bool connected() const { return connected_; }
  // Sends raw bytes, well formed or not. With MSG_NOSIGNAL, writing to a connection the server has
  // dropped fails the assertion instead of killing the test with SIGPIPE. The assertion leaves
  // just this method, not the calling test.
  void send(std::string_view bytes) { ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
  void sendFrame(FrameType type, std::string_view payload) {
    std::string out;
    monitor::appendFrame(out, type, payload);
    send(out);
  }
  void attach() { sendFrame(FrameType::attach, monitor::magic); }
  // Takes what has arrived; notes the end of the connection.
  void read() {
    // Drains the socket without waiting. Zero bytes mean the other side has ended; a negative
    // result just stops the loop and leaves ended_ as it was. Bytes go through the one reader_
    // kept for the whole connection, as a frame need not arrive in one piece.
    char buffer[65536];
    for (;;) {
      const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0) ended_ = true;
      if (n <= 0) return;
      reader_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), frames_);
    }
  }
  // Ends the connection both ways but keeps the descriptor open, so the destructor is the one
  // place that closes it.
  void hangUp() { shutdown(fd_, SHUT_RDWR); }
  bool ended() const { return ended_; }
  const std::vector<Frame>& frames() const { return frames_; }
  // Compares the whole payload by length and bytes. A payload of one zero byte must therefore be
  // passed with its length, since a plain literal would count as empty.
  bool has(FrameType type, std::string_view payload) const {
    for (const Frame& f : frames_)
      if (f.type == type && f.payload == payload) return true;
    return false;
  }
  // Every screen frame so far applied in order.
  bool shows(TextConsole& mirror) const {
    // Replays from the first frame on each call, so the mirror must be a fresh console: changes
    // make sense only on top of the screen before them. False at the first frame that does not
    // apply.
    for (const Frame& f : frames_)
      if ((f.type == FrameType::screen || f.type == FrameType::changes) && !monitor::applyScreen(f.type, f.payload, mirror))
        return false;
    return true;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool ended_ = false;
  monitor::FrameReader reader_{"HRFCXE"};
  std::vector<Frame> frames_;
};

// Compares all 80 x 25 = 2000 cells, counted from 1, and then the cursor position.
bool sameCells(const TextConsole& a, const TextConsole& b) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (!(a.cell(column, row) == b.cell(column, row))) return false;
  return a.cursorColumn() == b.cursorColumn() && a.cursorRow() == b.cursorRow();
}

class MonitorServerTest : public ::testing::Test {
 protected:
  // Can be called again in one test: the assignment destroys the former server before the new one
  // opens the name. open gives a text when it fails and nothing when it succeeds.
  void start(MonitorLimits limits = {}) {
    server_ = std::make_unique<MonitorServer>(console_, idle_, limits);
    server_->setHello([] { return monitor::NodeHello{"1", "JOHN SMITH", "fd:3", 600, 0}; });
    ASSERT_FALSE(server_->open(name).has_value());
  }
  // The door's turns (draw, then a short wait) until cond holds, bounded.
  bool until(const std::function<bool()>& cond, std::vector<Peer*> peers) {
    // Peers are read before cond is asked, so cond sees the newest frames. A peer not in the list
    // stays unread, which some tests rely on. cond runs once per turn, so one that takes keys or
    // draws does so each time. False after ten seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      for (Peer* p : peers) p->read();
      if (cond()) return true;
      server_->present();
      idle_.waitForInput(5);
    }
    return false;
  }
  // Takes the waiting keys out, so the next call returns just what came since. An extended key
  // adds two bytes, a 0 and its scan code.
  std::string keysRead() {
    MonitorKeyboard keys(local_, *server_);
    std::string out;
    while (keys.keyPressed()) out.push_back(static_cast<char>(keys.readKey()));
    return out;
  }

  // Declared first and so destroyed last: the server, which is given the console and the idle
  // wait, goes before them, and all of them before the folder is removed.
  InFolder folder_;
  TextConsole console_;
  PollIdle idle_;
  ScriptedKeyboard local_;
  std::unique_ptr<MonitorServer> server_;
};

TEST_F(MonitorServerTest, AMonitorIsSentTheNodeTheKeyboardAndTheScreenThenTheChanges) {
  start();
  console_.write("Press <ENTER> To Continue");
  Peer peer;
  ASSERT_TRUE(peer.connected());
  peer.attach();
  // Three frames make up the greeting: the node, the keyboard role and the whole screen, checked
  // below in that order.
  ASSERT_TRUE(until([&] { return peer.frames().size() >= 3; }, {&peer}));
  ASSERT_EQ(peer.frames()[0].type, FrameType::hello);
  EXPECT_EQ(monitor::decodeHello(peer.frames()[0].payload)->player, "JOHN SMITH");
  EXPECT_TRUE(peer.has(FrameType::role, "\x01"));
  EXPECT_EQ(peer.frames()[2].type, FrameType::screen);
  console_.gotoXY(1, 10);
  console_.write("Hall Of Kings");
  ASSERT_TRUE(until([&] { return peer.frames().back().type == FrameType::changes; }, {&peer}));
  // The mirror starts blank and is built from the frames alone, so equal cells show that the
  // screen plus its changes carry everything drawn.
  TextConsole mirror;
  ASSERT_TRUE(peer.shows(mirror));
  EXPECT_TRUE(sameCells(mirror, console_));
}

TEST_F(MonitorServerTest, OneKeyboardAtATimeAndItPassesOnWhenItsMonitorLeaves) {
  start();
  Peer first, second, third;
  first.attach();
  // The first monitor must hold the keyboard before the others attach, or it would be open which
  // of them gets it.
  ASSERT_TRUE(until([&] { return first.has(FrameType::role, "\x01"); }, {&first}));
  // The length is given because the one byte is a zero.
  const std::string_view watchOnly("\0", 1);
  second.attach();
  third.attach();
  ASSERT_TRUE(until([&] { return second.has(FrameType::role, watchOnly) && third.has(FrameType::role, watchOnly); },
                    {&second, &third}));
  // A watcher's keys, then garbage: once it is dropped its keys were seen.
  second.sendFrame(FrameType::keys, "w");
  second.send("garbage");
  first.sendFrame(FrameType::keys, std::string("k\0A", 3));  // k and F7
  std::string keys;
  // The keys may come over several turns, so they are gathered. Waiting for the second's end as
  // well gives its "w" the time to show up, and the exact comparison below would catch it.
  ASSERT_TRUE(until([&] { return (keys += keysRead()).size() >= 3 && second.ended(); }, {&second}));
  EXPECT_EQ(keys, std::string("k\0A", 3));
  first.hangUp();
  // The second is already dropped, so the third is the one left to inherit the keyboard.
  ASSERT_TRUE(until([&] { return third.has(FrameType::role, "\x01"); }, {&third}));
  third.sendFrame(FrameType::keys, "n");
  keys.clear();
  EXPECT_TRUE(until([&] { return (keys += keysRead()) == "n"; }, {}));
}

// One way to misbehave. act gets a peer that is connected but has not attached; what serves both
// as failure text and as the source of the test's name.
struct BadMonitor {
  const char* what;
  std::function<void(Peer&)> act;
};

class BadMonitors : public MonitorServerTest, public ::testing::WithParamInterface<BadMonitor> {};

TEST_P(BadMonitors, AreDroppedWhileAGoodOneAndTheDoorGoOn) {
  MonitorLimits limits;
  // Short enough that the monitor that says nothing is dropped well within the ten seconds of
  // until.
  limits.openingWait = std::chrono::milliseconds(100);
  start(limits);
  Peer good;
  good.attach();
  ASSERT_TRUE(until([&] { return good.frames().size() >= 3; }, {&good}));
  Peer bad;
  GetParam().act(bad);
  EXPECT_TRUE(until([&] { return bad.ended(); }, {&bad})) << GetParam().what;
  EXPECT_EQ(server_->monitorCount(), 1u) << GetParam().what;
  console_.write("still drawn");
  EXPECT_TRUE(until([&] { return good.frames().back().type == FrameType::changes; }, {&good})) << GetParam().what;
  // No case may leave a key behind, above all the "q" sent before attaching.
  EXPECT_FALSE(server_->keyWaiting()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Monitor, BadMonitors,
    ::testing::Values(BadMonitor{"garbage", [](Peer& p) { p.send("GET / HTTP/1.0\r\n\r\n"); }},
                      BadMonitor{"the wrong magic", [](Peer& p) { p.sendFrame(FrameType::attach, "BHM0"); }},
                      BadMonitor{"keys before attaching", [](Peer& p) { p.sendFrame(FrameType::keys, "q"); }},
                      BadMonitor{"a second opening",
                                 [](Peer& p) {
                                   // Both openings carry the right magic, so the second one coming
                                   // at all is what is wrong.
                                   p.attach();
                                   p.sendFrame(FrameType::ask, monitor::magic);
                                 }},
                      BadMonitor{"gone in the middle of a frame",
                                 [](Peer& p) {
                                   p.send(std::string("A\x04\x00BH", 5));
                                   p.hangUp();
                                 }},
                      BadMonitor{"nothing at all", [](Peer&) {}}),
    [](const auto& info) {
      // GoogleTest names take no spaces, so only letters and digits are kept: "a second opening"
      // becomes "asecondopening". The results must differ from case to case.
      std::string n;
      for (const char* c = info.param.what; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) n.push_back(*c);
      return n;
    });

TEST_F(MonitorServerTest, KeysAreBoundedAndAnExtendedKeyIsTakenWholeOrNotAtAll) {
  MonitorLimits limits;
  limits.pendingKeys = 5;
  start(limits);
  Peer peer;
  peer.attach();
  ASSERT_TRUE(until([&] { return peer.frames().size() >= 3; }, {&peer}));
  // Four keys and F1 would be six bytes; then x, and a 0 without its scan code.
  peer.sendFrame(FrameType::keys, std::string("abcd\0;", 6));
  // With room for five, "abcd" leaves one place. F1 needs two and is dropped whole, "x" takes the
  // fifth, and the lone 0 is not kept.
  peer.sendFrame(FrameType::keys, std::string("x\0", 2));
  // keysRead empties the queue, so the five keys must be there in one turn. Both frames are sent
  // before the first wait.
  ASSERT_TRUE(until([&] { return keysRead() == "abcdx"; }, {}));
  // A flood: the door takes a bounded share per wait and plays on.
  peer.sendFrame(FrameType::keys, std::string(8000, 'z'));
  // An exact match: a queue that let a sixth key in would give a longer string.
  EXPECT_TRUE(until([&] { return keysRead() == "zzzzz"; }, {}));
}

TEST_F(MonitorServerTest, AMonitorThatFellBehindGetsAWholeScreenWhenItReadsAgain) {
  MonitorLimits limits;
  limits.queuedBytes = 6000;
  start(limits);
  Peer keys, slow(4096);
  keys.attach();
  ASSERT_TRUE(until([&] { return keys.has(FrameType::role, "\x01"); }, {&keys}));
  slow.attach();
  ASSERT_TRUE(until([&] { return slow.frames().size() >= 3; }, {&slow}));
  // Screens the monitor does not read; none of it may hold the door. The
  // keyboard passes to it meanwhile.
  for (int round = 0; round < 200; ++round) {
    // Attribute and letter both differ from the round before, so all 80 x 20 = 1600 cells written
    // change each time and there is plenty to send.
    console_.setTextAttr(static_cast<std::uint8_t>(round));
    console_.gotoXY(1, 1);
    console_.write(std::string(80 * 20, static_cast<char>('A' + round % 26)));
    // The role change comes while the slow monitor is not reading, so its role frame has to
    // outlast the backlog. The last check of the test looks for it.
    if (round == 100) keys.hangUp();
    keys.read();
    server_->present();
    idle_.waitForInput(1);
  }
  // Nothing is drawn any more, so the replayed frames can settle on the final screen. Each try
  // starts from a new console.
  ASSERT_TRUE(until(
      [&] {
        TextConsole m;
        return slow.shows(m) && sameCells(m, console_);
      },
      {&slow}));
  std::size_t screens = 0;
  const Frame* lastRole = nullptr;
  for (const Frame& f : slow.frames()) {
    screens += f.type == FrameType::screen ? 1 : 0;
    if (f.type == FrameType::role) lastRole = &f;
  }
  EXPECT_GE(screens, 2u);  // the first, and the fresh one after falling behind
  // The pointer into the frames stays valid because the peer is not read again. The role it was
  // first given was that of a watcher, as the other monitor held the keyboard.
  ASSERT_NE(lastRole, nullptr);
  EXPECT_EQ(lastRole->payload, "\x01");
}

TEST_F(MonitorServerTest, AMonitorThatNeverReadsIsDropped) {
  MonitorLimits limits;
  limits.queuedBytes = 6000;
  limits.stuckWait = std::chrono::milliseconds(200);
  start(limits);
  Peer hung(4096);
  hung.attach();
  // The peer list is empty on purpose: this monitor reads nothing, so the server's own count is
  // what tells that it came and went.
  ASSERT_TRUE(until([&] { return server_->monitorCount() == 1; }, {}));
  int round = 0;
  EXPECT_TRUE(until(
      [&] {
        console_.gotoXY(1, 1);
        // The condition itself draws a new letter each turn, so there is something fresh to send
        // until the monitor is dropped.
        console_.write(std::string(80 * 20, static_cast<char>('A' + ++round % 26)));
        return server_->monitorCount() == 0;
      },
      {}));
}

TEST_F(MonitorServerTest, AnotherUsersMonitorIsRefusedByItsCredentials) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the other user's monitor is a child that becomes nobody";
  start();
  // mkdtemp makes the folder for its owner alone, and the socket is made 0600. Both are opened up
  // so that file permissions let the other user connect and the refusal must come from the
  // credentials.
  ASSERT_EQ(chmod(folder_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(name, 0666), 0);
  const uid_t nobody = 65534;
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first: once the user is nobody, the process may no longer change its group.
    // The peer is made afterwards, so it connects as nobody.
    if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
    Peer peer;
    if (!peer.connected()) _exit(3);
    // The refusal comes unasked, then the end.
    for (int i = 0; i < 1000 && !peer.ended(); ++i) {
      // At most 1000 x 5 ms, about five seconds, so the child gives up before the parent's ten are
      // over.
      usleep(5000);
      peer.read();
    }
    // Exactly one frame, so neither greeting nor screen reached the other user. _exit skips the
    // destructors, which would remove the folder the parent still uses.
    _exit(peer.frames().size() == 1 && peer.frames()[0].type == FrameType::refused && peer.ended() ? 0 : 4);
  }
  int status = -1;
  // WNOHANG, because the parent must keep serving the socket while the child waits for its answer.
  ASSERT_TRUE(until([&] { return waitpid(child, &status, WNOHANG) == child; }, {}));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(server_->monitorCount(), 0u);
}

TEST_F(MonitorServerTest, TheSocketIsTheOwnersOnlyAndGoesAtTheEnd) {
  start();
  struct stat st{};
  ASSERT_EQ(lstat(name, &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  Peer peer;
  peer.attach();
  ASSERT_TRUE(until([&] { return peer.frames().size() >= 3; }, {&peer}));
  server_->close();
  // symlink_status looks at the name itself and does not follow a link there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(name)));
  // One read without a wait is enough: close has already sent the last frame and ended the
  // connection when it returns.
  peer.read();
  EXPECT_TRUE(peer.has(FrameType::ended, ""));
  EXPECT_TRUE(peer.ended());
}

TEST_F(MonitorServerTest, AStaleSocketIsReplacedALiveOneAndAFileAreNot) {
  {
    // Closing a bound UNIX socket does not remove its file, so the name stays with nobody behind
    // it.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = addressOf(name);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    close(fd);  // as a killed door leaves it
  }
  start();
  MonitorServer second(console_, idle_);
  EXPECT_EQ(second.open(name), "another door for this node is running in this folder");
  Peer peer;
  peer.attach();
  // The failed attempt of the second server must leave the first one reachable under the name.
  EXPECT_TRUE(until([&] { return peer.frames().size() >= 3; }, {&peer}));

  std::ofstream("BHMON.2") << "notes";
  MonitorServer third(console_, idle_);
  EXPECT_EQ(third.open("BHMON.2"), "\"BHMON.2\" is in the way and is not a socket");
  EXPECT_TRUE(fs::is_regular_file("BHMON.2"));
  MonitorServer fourth(console_, idle_);
  EXPECT_TRUE(fourth.open("no-such-folder/BHMON.3").has_value());
}

// A second door on a node tries the name again until the first has gone:
// at once when that door ended and took its socket away; within probeEvery
// tries when it was killed and left its socket (only then is it asked).
TEST_F(MonitorServerTest, ASecondDoorTakesTheNameOnceTheFirstHasGone) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "the first door was killed" : "the first door ended");
    start();
    MonitorServer second(console_, idle_);
    ASSERT_EQ(second.open(name), "another door for this node is running in this folder");
    // While the first door lives, no try may succeed, and twice probeEvery tries include those at
    // which the socket is asked.
    for (int i = 0; i < 2 * MonitorServer::probeEvery; ++i) ASSERT_FALSE(second.retry()) << i;
    if (killed) {
      // The killed door's listener is gone, its socket file stays.
      const std::string kept = std::string(name) + ".kept";
      // Moved aside, the socket is out of reach when the server is destroyed, so its file outlives
      // it. Renaming keeps the same inode, so the second door finds the file unchanged.
      ASSERT_EQ(::rename(name, kept.c_str()), 0);
      server_.reset();
      ASSERT_EQ(::rename(kept.c_str(), name), 0);
    } else {
      server_->close();
    }
    // Counts the try that succeeds too: 1 means the first retry got the name. If probeEvery tries
    // all fail, the loop stops and the next assertion reports it.
    int tries = 1;
    while (!second.retry() && tries < MonitorServer::probeEvery) ++tries;
    ASSERT_TRUE(second.listening());
    if (killed) {
      EXPECT_GT(tries, 1) << "an unchanged socket file is not asked at every try";
    } else {
      EXPECT_EQ(tries, 1);
    }
    Peer peer;
    peer.attach();
    // until cannot be used here: it drives server_, which is null after the killed case, while the
    // second server has to be served.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (peer.frames().size() < 3 && std::chrono::steady_clock::now() < end) {
      second.present();
      idle_.waitForInput(5);
      peer.read();
    }
    EXPECT_GE(peer.frames().size(), 3u) << "a monitor reaches the second door";
    // Frees the name for the next round's start.
    second.close();
  }
}

TEST_F(MonitorServerTest, ADoorLeavesASocketThatIsNoLongerItsOwnInPlace) {
  start();
  // The name now leads to the next server's socket, so the first one's close must tell that socket
  // from its own before removing anything.
  ASSERT_EQ(unlink(name), 0);
  MonitorServer next(console_, idle_);
  ASSERT_FALSE(next.open(name).has_value());
  server_->close();
  EXPECT_TRUE(fs::exists(fs::symlink_status(name)));
}

TEST_F(MonitorServerTest, AFolderOfAnyLengthWorks) {
  // Each level adds 41 characters until the path is at least twice as long as sun_path. An
  // absolute socket path could not fit there, while the short relative name does.
  fs::path deep = folder_.path();
  while (deep.string().size() < 2 * sizeof(sockaddr_un{}.sun_path)) deep /= std::string(40, 'd');
  fs::create_directories(deep);
  fs::current_path(deep);
  start();
  Peer peer;
  ASSERT_TRUE(peer.connected());
  peer.attach();
  EXPECT_TRUE(until([&] { return peer.frames().size() >= 3; }, {&peer}));
}

TEST(MonitorKeyboard, TheTwoBytesOfAnExtendedKeyComeFromOneSide) {
  InFolder folder;
  TextConsole console;
  PollIdle idle;
  MonitorServer server(console, idle);
  ASSERT_FALSE(server.open(name).has_value());
  Peer peer;
  peer.attach();
  // One deadline for both waits below. They do without present: the idle wait alone takes the
  // connection, answers the attach and receives the keys.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!peer.has(FrameType::role, "\x01") && std::chrono::steady_clock::now() < end) {
    idle.waitForInput(5);
    peer.read();
  }
  peer.sendFrame(FrameType::keys, std::string("\0<", 2));  // F2
  while (!server.keyWaiting() && std::chrono::steady_clock::now() < end) idle.waitForInput(5);
  ScriptedKeyboard local;
  MonitorKeyboard keys(local, server);
  ASSERT_TRUE(keys.keyPressed());
  EXPECT_EQ(keys.readKey(), 0);
  // The local key arrives when half of F2 has been read. The next byte must still be the monitor's
  // '<', or the local 0 would pass for F2's scan code; F7 then follows whole, as 0 and 65.
  local.pushExtended(65);  // F7 typed locally in between
  EXPECT_EQ(keys.readKey(), '<');
  EXPECT_EQ(keys.readKey(), 0);
  EXPECT_EQ(keys.readKey(), 65);
  EXPECT_FALSE(keys.keyPressed());
}

}  // namespace
}  // namespace bh
