// A door server from the calling BBS's side: doors started per connection in
// one folder with --node=auto, callers sent over rlogin (or telnet with no
// name), one score file for all of them.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "door/dropfiles/server_caller.h"
#include "door/start/handshake_pool.h"
#include "door/start/node_pool.h"
#include "harness/door_run.h"
#include "harness/served_door.h"
#include "support/case_names.h"
#include "support/door_texts.h"
#include "support/loopback_listener.h"

namespace bh::harness {
namespace {

// players() relies on this layout: one byte with the name's length, the name right behind it, and
// the next record 42 bytes further on.
constexpr std::size_t recordSize = 42;

const std::map<std::string, std::string> serverFiles{{"doorio.ctl", "BBSTYPE SERVER\r\nSTATUS ON\r\n"}};
// The door picks its own node number and expects the rlogin handshake on its standard input.
const std::vector<std::string> rloginArgs{"--node=auto", "--link=stdio,rlogin"};

// An rlogin client opens with a NUL, then sends its user, the server's user and the terminal, each
// ended by a NUL. handshake("bob", "[DP]Bob Smith", "ansi") is 1 + 4 + 14 + 5 = 24 bytes. The
// first NUL is built by count, because a literal "\0" would convert to an empty string.
std::string handshake(const std::string& client, const std::string& server, const std::string& terminal) {
  return std::string(1, '\0') + client + '\0' + server + '\0' + terminal + '\0';
}

// The players' names in a score file, in file order.
std::vector<std::string> players(const std::optional<std::string>& file) {
  std::vector<std::string> names;
  // A missing file counts as no players, so a comparison fails with a readable message instead of
  // reading an empty optional.
  if (!file) return names;
  // A file of 84 bytes gives the names at 0 and 42; a tail shorter than a record is left out. The
  // cast keeps a length byte above 127 from turning negative.
  for (std::size_t at = 0; at + recordSize <= file->size(); at += recordSize)
    names.push_back(file->substr(at + 1, static_cast<unsigned char>((*file)[at])));
  return names;
}

// From the handshake to the board; the caller then hangs up.
void playToTheBoard(ServedDoor& door, const std::string& hello, bool byteByByte = false) {
  // A failed ASSERT leaves this helper alone, not the test that called it, which goes on to its
  // own checks.
  ASSERT_TRUE(door.started());
  if (byteByByte)
    for (char c : hello) door.send(std::string(1, c));
  else
    door.send(hello);
  ASSERT_TRUE(door.waitFor(titlePrompt)) << door.bytes();
  ASSERT_EQ(door.bytes().substr(0, 1), std::string(1, '\0')) << "the handshake is answered first";
  // Marks the end of the output so far, so the wait below is met by what the key brings and not by
  // earlier text.
  const std::size_t before = door.bytes().size();
  door.send("\r");
  ASSERT_TRUE(door.waitFor(boardLegend, 15000, before)) << door.bytes();
}

// hello is the whole handshake as sent. With byteByByte it goes out one byte per send, so the door
// has to put the fields together across reads.
struct NamedCase {
  const char* what;
  std::string hello;
  bool byteByByte;
  std::string player;  // the record's name
};

class RloginCaller : public ::testing::TestWithParam<NamedCase> {};

TEST_P(RloginCaller, PlaysUnderTheNameHisHandshakeGives) {
  const NamedCase& c = GetParam();
  ServerFolder folder(serverFiles);
  ServedDoor door(folder, rloginArgs);
  playToTheBoard(door, c.hello, c.byteByByte);
  // Hanging up at the board counts as an ordinary end: exit code 0, the player's record in the
  // score file and no error file.
  door.hangUp();
  EXPECT_EQ(door.waitExit(), 0) << c.what;
  EXPECT_EQ(players(folder.readFile("BHScores.dat")), std::vector<std::string>{c.player}) << c.what;
  EXPECT_FALSE(folder.readFile("BHOLT.ERR").has_value()) << c.what;
}

// The server user gives the name, and the client user steps in when that field is empty. A name
// without a tag gets [GUEST], and letters are stored in capitals. In the last case ESC and BEL are
// dropped but the printable rest of the sequence stays, so "[2Jx" becomes "[2JX". Its literal is
// split after \x07 because the following b would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Handshakes, RloginCaller,
    ::testing::Values(
        NamedCase{"a BBS tag", handshake("bob", "[DP]Bob Smith", "ansi-bbs/38400"), false, "[DP]BOB SMITH"},
        NamedCase{"sent byte by byte", handshake("bob", "[DP]Bob Smith", "ansi"), true, "[DP]BOB SMITH"},
        NamedCase{"no tag: the server's own", handshake("bob", "bob", "xterm"), false, "[GUEST]BOB"},
        NamedCase{"no server user: the client user", handshake("alice", "", "ansi"), false, "[GUEST]ALICE"},
        NamedCase{"control characters are dropped", handshake("x", "[D\x1bP]Bo\x07" "b \x1b[2Jx", "ansi"), false,
                  "[DP]BOB [2JX"}),
    bh::testing::ByWhat());

TEST(DoorServer, ALongNameIsCutTheSameWayOnEveryVisit) {
  ServerFolder folder(serverFiles);
  // The tag has 20 letters, and the name is 30 n's plus " Smith", so both parts are too long for
  // the record.
  const std::string hello = handshake("x", "[ABCDEFGHIJKLMNOPQRST]" + std::string(30, 'n') + " Smith", "ansi");
  // Two separate doors, one after the other. If the name were cut differently the second time, the
  // file would hold two records instead of one.
  for (int visit = 0; visit < 2; ++visit) {
    ServedDoor door(folder, rloginArgs);
    playToTheBoard(door, hello);
    door.hangUp();
    EXPECT_EQ(door.waitExit(), 0);
  }
  const auto names = players(folder.readFile("BHScores.dat"));
  ASSERT_EQ(names.size(), 1u) << "the second visit found the first one's record";
  // The tag keeps 16 of its 20 letters and the name 17 of its 36 characters, 35 in all with the
  // brackets.
  EXPECT_EQ(names[0], "[ABCDEFGHIJKLMNOP]" + std::string(17, 'N'));
}

// bytes is sent as it stands. With hangUp false the line stays open, so the door has to end by
// itself.
struct BadHandshakeCase {
  const char* what;
  std::string bytes;
  bool hangUp;  // the caller drops the line after sending
};

class BadHandshake : public ::testing::TestWithParam<BadHandshakeCase> {};

TEST_P(BadHandshake, EndsTheDoorAsALostCarrierWithNothingLeftBehind) {
  const BadHandshakeCase& c = GetParam();
  ServerFolder folder(serverFiles);
  ServedDoor door(folder, rloginArgs);
  ASSERT_TRUE(door.started());
  door.send(c.bytes);
  if (c.hangUp) door.hangUp();
  // The longer limit leaves room for the case where the caller stays silent on an open line and
  // the door has to give up waiting.
  EXPECT_EQ(door.waitExit(30000), 0) << c.what;
  EXPECT_EQ(door.bytes(), "") << c.what << ": nothing is sent to a caller who never completed the handshake";
  EXPECT_FALSE(folder.readFile("BHScores.dat").has_value()) << c.what;
  EXPECT_FALSE(folder.readFile("BHOLT.ERR").has_value()) << c.what;
  // A door alone in its folder would take node 1, so that is the lock to look at after it has
  // gone.
  EXPECT_FALSE(folder.locked(nodeFileName(1))) << c.what;
  const auto log = folder.readFile("BHOLT.LOG");
  ASSERT_TRUE(log.has_value()) << c.what;
  // The log is the one place where a trace is expected, so whoever runs the server can see why the
  // call ended.
  EXPECT_NE(log->find("rlogin handshake"), std::string::npos) << c.what << "\n" << *log;
}

// The lengths 9 and 5 are given because a string made from a plain literal would stop at its first
// NUL: 1 + 3 + 1 + 4 bytes for "dropped half-way", 1 + 3 + 1 for "never completed". The first case
// has no opening NUL at all, and the second has a field of 100 letters that does not end.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadHandshake,
    ::testing::Values(BadHandshakeCase{"no NULs", "hello\r\n", false},
                      BadHandshakeCase{"a field past its bound", std::string(1, '\0') + std::string(100, 'a'), false},
                      BadHandshakeCase{"dropped half-way", std::string("\0bob\0[DP]", 9), true},
                      BadHandshakeCase{"empty, then dropped", "", true},
                      BadHandshakeCase{"never completed", std::string("\0bob\0", 5), false}),
    bh::testing::ByWhat());

TEST(DoorServer, TwoBbsesCallersOfOneNameAreTwoPlayersOnOneTop15) {
  ServerFolder folder(serverFiles);
  {
    // The first door must have ended before the second starts, so that its record is in the file
    // when the Top 15 is drawn.
    ServedDoor first(folder, rloginArgs);
    playToTheBoard(first, handshake("bob", "[DP]Bob Smith", "ansi"));
    first.hangUp();
    EXPECT_EQ(first.waitExit(), 0);
  }
  ServedDoor second(folder, rloginArgs);
  playToTheBoard(second, handshake("bob", "[XB]Bob Smith", "ansi"));
  // Searching from here keeps the player's name on earlier screens from passing for a line of the
  // Top 15.
  const std::size_t before = second.bytes().size();
  second.send("s");
  ASSERT_TRUE(second.waitFor("Brambleholt Top 15", 15000, before)) << second.bytes();
  ASSERT_TRUE(second.waitFor("[XB]BOB SMITH", 15000, before)) << second.bytes().substr(before);
  EXPECT_TRUE(second.waitFor("[DP]BOB SMITH", 15000, before)) << second.bytes().substr(before);
  second.hangUp();
  EXPECT_EQ(second.waitExit(), 0);
  // Records stand in the order of first visit, and the tag is part of the name, so the two Bobs do
  // not share one.
  EXPECT_EQ(players(folder.readFile("BHScores.dat")), (std::vector<std::string>{"[DP]BOB SMITH", "[XB]BOB SMITH"}));
}

// The doors of fifty connections, started as systemd starts them for
// brambleholt-rlogin.socket: one per accepted connection, on its standard
// input and output.
TEST(DoorServer, FiftyConnectionsAtOnceGetFiftyNodesAndAllPlay) {
  constexpr int callers = 50;
  ServerFolder folder(serverFiles);
  // The test's own listener, handed over, so no other program can take the
  // port between choosing it and listening on it.
  int port = 0;
  const int listener = listenLoopback(port);
  ASSERT_GE(listener, 0);
  ASSERT_EQ(listen(listener, callers), 0);  // room for every caller at once
  FolderProcess activator(folder, {"/usr/bin/systemd-socket-activate", "--accept", "--inetd", BH_DOOR_BINARY,
                                   "--node=auto", "--link=stdio,rlogin"}, listener);
  // The started process has its own copy of the listener; the test needs just the port number from
  // here on.
  close(listener);
  ASSERT_TRUE(activator.started());
  std::vector<std::unique_ptr<Caller>> calls;
  for (int i = 1; i <= callers; ++i) {
    calls.push_back(Caller::connectTo(port));
    ASSERT_NE(calls.back(), nullptr) << "connection " << i;
    // Each caller gets a name of his own, [T]Player1 to [T]Player50, so the score file must end up
    // with one record per connection.
    calls.back()->send(handshake("p", "[T]Player" + std::to_string(i), "ansi"));
  }
  // Waiting for all the titles first means that all fifty doors are running when the locks are
  // counted.
  for (auto& c : calls) ASSERT_TRUE(c->waitFor(titlePrompt, 60000)) << c->bytes();
  for (int node = 1; node <= callers; ++node) EXPECT_TRUE(folder.locked(nodeFileName(node))) << node;
  // With 1 to 50 locked, a free node 51 shows that the doors took the lowest numbers and that none
  // took two.
  EXPECT_FALSE(folder.locked(nodeFileName(callers + 1)));
  std::vector<std::size_t> marks;
  for (auto& c : calls) {
    // One mark per caller, taken just before his key goes out; marks[i] belongs to calls[i] in the
    // loops below.
    marks.push_back(c->bytes().size());
    c->send("\r");
  }
  // Keys went to all the callers before the first wait, so the fifty boards are drawn side by side
  // and not in turn.
  for (std::size_t i = 0; i < calls.size(); ++i) ASSERT_TRUE(calls[i]->waitFor(boardLegend, 60000, marks[i]));
  for (std::size_t i = 0; i < calls.size(); ++i) {
    calls[i]->poll();
    // The mark moves up to the end of the board, so the escape sequence awaited below has to come
    // after the key.
    marks[i] = calls[i]->bytes().size();
    calls[i]->send("6");  // the cursor bar one slot to the right
  }
  // The bar is drawn again in its new place.
  for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_TRUE(calls[i]->waitFor("\x1b[", 30000, marks[i])) << i;
  for (auto& c : calls) c->hangUp();
  // Each door ends and lets its node go.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The doors are children of the activator and not of the test, so their exit codes are out of
  // reach. A released lock on the node file is the sign that a door has ended.
  auto anyHeld = [&] {
    for (int node = 1; node <= callers; ++node)
      if (folder.locked(nodeFileName(node))) return true;
    return false;
  };
  while (anyHeld() && std::chrono::steady_clock::now() < until) ::poll(nullptr, 0, 50);
  EXPECT_FALSE(anyHeld());
  // Fifty doors wrote to one file at about the same time, so a lost or doubled record would show
  // in this count.
  EXPECT_EQ(players(folder.readFile("BHScores.dat")).size(), static_cast<std::size_t>(callers));
}

// More connections that never send their handshake than there are nodes,
// held open: none of their doors takes a node, and a real caller arriving
// while every handshake place is held still plays on node 1.
TEST(DoorServer, IdleConnectionsTakeNoNodeAndARealCallerIsServed) {
  constexpr int idle = lastPoolNode + 5;
  ServerFolder folder(serverFiles);
  int port = 0;
  const int listener = listenLoopback(port);
  ASSERT_GE(listener, 0);
  ASSERT_EQ(listen(listener, idle + 1), 0);
  FolderProcess activator(folder, {"/usr/bin/systemd-socket-activate", "--accept", "--inetd", BH_DOOR_BINARY,
                                   "--node=auto", "--link=stdio,rlogin"}, listener);
  close(listener);
  ASSERT_TRUE(activator.started());
  std::vector<std::unique_ptr<Caller>> silent;
  for (int i = 0; i < idle; ++i) {
    silent.push_back(Caller::connectTo(port));
    ASSERT_NE(silent.back(), nullptr) << "connection " << i + 1;
  }
  // Every handshake place is held by a silent connection's door.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto placesHeld = [&] {
    for (int place = 1; place <= handshakePlaces; ++place)
      if (!folder.locked(handshakePlaceName(place))) return false;
    return true;
  };
  while (!placesHeld() && std::chrono::steady_clock::now() < until) ::poll(nullptr, 0, 20);
  ASSERT_TRUE(placesHeld());
  std::unique_ptr<Caller> real = Caller::connectTo(port);
  ASSERT_NE(real, nullptr);
  real->send(handshake("bob", "[DP]Bob", "xterm"));
  ASSERT_TRUE(real->waitFor(titlePrompt, 30000)) << real->bytes();
  EXPECT_TRUE(folder.locked(nodeFileName(1)));
  EXPECT_FALSE(folder.readFile(nodeFileName(2)).has_value()) << "a silent connection took a node";
  for (auto& s : silent) {
    s->poll();
    EXPECT_EQ(s->bytes(), "") << "nothing is sent to a connection that never shook hands";
  }
  real->hangUp();
  EXPECT_TRUE(real->waitClosed());
}

TEST(DoorServer, AFullPoolTellsTheCallerInOneLine) {
  ServerFolder folder(serverFiles);
  std::vector<int> held;
  for (int node = firstPoolNode; node <= lastPoolNode; ++node) {
    // The test takes each node the way a running door does, with a lock on its file. A flock
    // belongs to the open file, so the descriptors are kept in held until the end; closing one
    // would free its node.
    const int fd = open((folder.path() + "/" + nodeFileName(node)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    held.push_back(fd);
  }
  ServedDoor door(folder, rloginArgs);
  // The handshake still has to be complete, since the refusal comes after the door's answer to it.
  door.send(handshake("bob", "[DP]Bob", "ansi"));
  EXPECT_EQ(door.waitExit(), 0);
  // Picks up output that is still on its way after the exit. The result is not needed, because the
  // next check compares every byte.
  door.waitFor("\n", 1000);
  // One NUL as the answer to the handshake, the line and its line end, and nothing of a title or a
  // name box.
  EXPECT_EQ(door.bytes(), std::string(1, '\0') + std::string(serverFullLine) + "\r\n");
  EXPECT_FALSE(folder.readFile("BHScores.dat").has_value());
  // The caller is told in one line, and the log names the cause and the range of nodes.
  EXPECT_NE(folder.readFile("BHOLT.LOG").value_or("").find("refused a caller: all nodes 1-255 are taken"),
            std::string::npos);
  for (const int fd : held) close(fd);
}

// player is the name expected in the score file, with the tag that the control file leads to.
struct AskedCase {
  const char* what;
  std::string control;  // the control file
  std::string player;
};

class NamelessCaller : public ::testing::TestWithParam<AskedCase> {};

TEST_P(NamelessCaller, GivesHisNameOnHisOwnScreenAndCarriesTheServersTag) {
  const AskedCase& c = GetParam();
  // An empty control: the shipped doorio.ctl (BBSTYPE LOCAL) as it comes.
  ServerFolder folder(c.control.empty() ? std::map<std::string, std::string>{}
                                        : std::map<std::string, std::string>{{"doorio.ctl", c.control}});
  // A raw link carries no handshake, so the door has no name to go by and must ask for one.
  ServedDoor door(folder, {"--node=auto", "--link=stdio,raw"});
  ASSERT_TRUE(door.waitFor("Please enter your name below:")) << door.bytes();
  // A caller on the network is not at the door's keyboard.
  EXPECT_NE(door.bytes().find("\xB3         Player Logon          \xB3"), std::string::npos) << door.bytes();
  EXPECT_EQ(door.bytes().find("Local Logon"), std::string::npos) << door.bytes();
  door.send("Carol Jones\r");
  ASSERT_TRUE(door.waitFor(titlePrompt)) << door.bytes();
  // He leaves at the title, before any board, and his record is expected all the same.
  door.hangUp();
  EXPECT_EQ(door.waitExit(), 0);
  EXPECT_EQ(players(folder.readFile("BHScores.dat")), std::vector<std::string>{c.player}) << c.what;
}

// SERVERTAG is stored in capitals like the name: Bramble gives [BRAMBLE]. Without it the tag is
// [GUEST], under the shipped local control file too.
INSTANTIATE_TEST_SUITE_P(
    Tags, NamelessCaller,
    ::testing::Values(AskedCase{"the default tag", "BBSTYPE SERVER\r\n", "[GUEST]CAROL JONES"},
                      AskedCase{"the server's tag", "BBSTYPE SERVER\r\nSERVERTAG Bramble\r\n", "[BRAMBLE]CAROL JONES"},
                      AskedCase{"the shipped local control file", "", "[GUEST]CAROL JONES"}),
    bh::testing::ByWhat());

// ripProbe and logged go together: the log line must give the same reason for the charset that the
// bytes on the wire show.
struct TelnetTerminalCase {
  const char* what;
  const char* term;                    // the telnet program's TERM
  std::vector<std::string> extraArgs;  // the door's, after the link
  bool ripProbe;                       // the RIP query goes out
  const char* logged;                  // the end of the log's terminal line
};

class TelnetTerminal : public ::testing::TestWithParam<TelnetTerminalCase> {};

// Debian's telnet in a UTF-8 terminal calls a door server: the door asks its
// terminal type, and the name box is the first screen, on a cleared screen,
// already in the character set the type (or the probe) chose.
TEST_P(TelnetTerminal, DecidesTheCharsetBeforeTheFirstScreen) {
  const TelnetTerminalCase& c = GetParam();
  std::vector<std::string> args{"--node=auto", "--link=fd:3"};
  args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
  // addLinkOption is off because args already names the link. callerAnswers makes the emulated
  // terminal reply to cursor-position requests, as a real one does.
  DoorRun run({.args = args, .link = CallerLink::telnetClient, .addLinkOption = false,
               .files = serverFiles, .callerUtf8 = true, .callerAnswers = true, .callerTerm = c.term});
  ASSERT_TRUE(run.started()) << "telnet (inetutils-telnet) could not be run";
  ASSERT_TRUE(run.waitForCaller("enter your name", 15000)) << c.what << "\n" << run.callerBytes();
  const std::string& bytes = run.callerBytes();
  const std::size_t box = bytes.find("\u250C\u2500");  // the box's top left corner, in UTF-8
  ASSERT_NE(box, std::string::npos) << c.what << "\n" << bytes;
  // Also fails when the screen is not cleared at all, since find then gives npos, which is larger
  // than any position.
  EXPECT_LT(bytes.find("\x1b[2J\x1b[H"), box) << c.what << ": the screen is cleared first";
  // DA is the same corner in CP437. The UTF-8 form is E2 94 8C, so a DA byte would betray a box
  // sent in the wrong character set.
  EXPECT_EQ(bytes.find('\xDA'), std::string::npos) << c.what << ": no CP437 byte reaches the caller";
  EXPECT_EQ(bytes.find("\x1b[!") != std::string::npos, c.ripProbe) << c.what;
  // The bytes were checked above; this asks whether the emulated UTF-8 terminal also shows the
  // corner on its screen.
  EXPECT_TRUE(run.caller().contains("\u250C\u2500")) << c.what;
  run.type("Carol Jones\r");
  ASSERT_TRUE(run.waitForCaller(titlePrompt)) << c.what << "\n" << run.callerBytes();
  run.hangUp();
  EXPECT_EQ(run.waitExit(), 0) << c.what;
  const auto log = run.readFile("BHOLT.LOG");
  ASSERT_TRUE(log.has_value());
  const std::size_t line = log->find(" terminal: ");
  ASSERT_NE(line, std::string::npos) << *log;
  // The search is limited to the rest of the terminal line, so a matching phrase elsewhere in the
  // log does not count.
  EXPECT_NE(log->substr(line, log->find('\n', line) - line).find(c.logged), std::string::npos) << *log;
}

// xterm-256color settles the charset by its name, so no query goes out. The made-up type
// bh-unknown says nothing, so with --charset=auto the probe has to decide.
INSTANTIATE_TEST_SUITE_P(
    Terminals, TelnetTerminal,
    ::testing::Values(
        TelnetTerminalCase{"xterm names itself", "xterm-256color", {}, false,
                           "; RIP probe skipped (the type cannot answer it); UTF-8, as the terminal type says"},
        TelnetTerminalCase{"an unknown terminal is probed with auto", "bh-unknown", {"--charset=auto"}, true,
                           "; RIP probe: not RIP; UTF-8, the probe's answer (--charset=auto)"}),
    bh::testing::ByWhat());

struct HostileCase {
  const char* what;
  std::vector<std::string> args;
  std::string sent;    // as the connection opens
  std::string name;    // typed at the name prompt; "" for a caller who never gets one
  std::string player;  // the record made; "" for none
  std::string logged;  // a line of the session log
};

class HostileCaller : public ::testing::TestWithParam<HostileCase> {};

// What a connection sends that no caller's client would gives no keys, takes
// no node it has not shown it needs, and ends in bounded time.
TEST_P(HostileCaller, GetsNoKeysAndNoNodeFromWhatIsNoCallersInput) {
  const HostileCase& c = GetParam();
  ServerFolder folder(serverFiles);
  ServedDoor door(folder, c.args);
  ASSERT_TRUE(door.started());
  door.send(c.sent);
  if (!c.name.empty()) {
    ASSERT_TRUE(door.waitFor("Please enter your name below:")) << c.what << "\n" << door.bytes();
    door.send(c.name);
    ASSERT_TRUE(door.waitFor(titlePrompt)) << c.what << "\n" << door.bytes();
    door.hangUp();
  }
  EXPECT_EQ(door.waitExit(handshakeWaitMs + 10000), 0) << c.what;
  EXPECT_EQ(players(folder.readFile("BHScores.dat")),
            c.player.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.player})
      << c.what;
  if (c.name.empty()) {
    EXPECT_FALSE(folder.readFile(nodeFileName(1)).has_value()) << c.what << ": no node was ever taken";
    EXPECT_EQ(door.bytes().find("Please enter"), std::string::npos) << c.what;
  }
  const std::string log = folder.readFile("BHOLT.LOG").value_or("");
  EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << "\n" << log;
}

const std::vector<std::string> telnetArgs{"--node=auto", "--link=stdio,telnet"};

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileCaller,
    ::testing::Values(
        HostileCase{"a silent telnet connection", telnetArgs, "", "", "", "The caller's side sent nothing."},
        HostileCase{"a silent rlogin connection", rloginArgs, "", "", "",
                    "The caller did not complete the rlogin handshake."},
        HostileCase{"a terminal type of 40,000 bytes", telnetArgs,
                    "\xff\xfb\x18\xff\xfa\x18\x00" + std::string(40000, 'x') + "\xff\xf0", "Carol Jones\r",
                    "[GUEST]CAROL JONES", "no terminal type"},
        HostileCase{"a subnegotiation of 40,000 bytes inside the name", telnetArgs, "\xff\xfc\x18",
                    "Carol\xff\xfa\x1f" + std::string(40000, 'x') + "\xff\xf0 Jones\r", "[GUEST]CAROL JONES",
                    "player: [GUEST]CAROL JONES"}),
    bh::testing::ByWhat());

// The shipped doorio.ctl (BBSTYPE LOCAL) in a door server's folder: the
// telnet caller (his side's first answer refuses the terminal type) is asked
// his name on his own screen, and hanging up there ends the door at once,
// its start in the log, its node let go.
TEST(DoorServer, ALocalControlFileStillServesTheCallerAndNoticesHisHangUp) {
  ServerFolder folder({});
  ServedDoor door(folder, {"--node=auto", "--link=stdio,telnet"});
  door.send("\xFF\xFC\x18");  // IAC WONT TERMINAL-TYPE
  ASSERT_TRUE(door.waitFor("Please enter your name below:")) << door.bytes();
  EXPECT_EQ(door.bytes().rfind("\xFF", 0), 0u) << "the telnet options come first";
  door.hangUp();
  EXPECT_EQ(door.waitExit(), 0);
  EXPECT_FALSE(folder.locked("BHNODE.1"));
  const std::string log = folder.readFile("BHOLT.LOG").value_or("");
  EXPECT_NE(log.find("node 1 start: link stdio,telnet, BBS type LOCAL"), std::string::npos) << log;
  EXPECT_NE(log.find("node 1 end: hang-up, exit code 0"), std::string::npos) << log;
}

// Debian's rlogin client, in a terminal, reaching a door the test starts on
// the connection it accepts.
TEST(DoorServer, ARealRloginClientReachesTheTitle) {
  const char* client = "/usr/bin/rsh-redone-rlogin";
  if (access(client, X_OK) != 0) GTEST_SKIP() << "rsh-redone-client is not installed";
  // A window too small for the board is told so (the client sends its size
  // when asked with rlogin's urgent byte); one of 80 by 24 is told nothing.
  struct Window {
    unsigned short columns, rows;
    bool told;
  } windows[] = {{80, 24, false}, {60, 20, true}};
  for (const Window& w : windows) {
    SCOPED_TRACE(std::to_string(w.columns) + "x" + std::to_string(w.rows));
    ServerFolder folder(serverFiles);
    int portNumber = 0;
    const int listener = listenLoopback(portNumber);
    ASSERT_GE(listener, 0);
    const std::string port = std::to_string(portNumber);

    int master = -1;
    winsize ws{};
    ws.ws_row = w.rows;
    ws.ws_col = w.columns;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
      char* argv[] = {const_cast<char*>(client), const_cast<char*>("-4"), const_cast<char*>("-l"),
                      const_cast<char*>("[RR]Alice"), const_cast<char*>("-p"), const_cast<char*>(port.c_str()),
                      const_cast<char*>("127.0.0.1"), nullptr};
      char* envp[] = {const_cast<char*>("TERM=ansi"), const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
      execve(client, argv, envp);
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    pollfd p{listener, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 15000), 0) << "the client never connected";
    const int accepted = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    ASSERT_GE(accepted, 0);
    {
      ServedDoor door(folder, {"--node=auto", "--link=fd:3,rlogin"}, accepted);
      close(accepted);
      std::string screen;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      bool answered = false;
      while (screen.find(titlePrompt) == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd m{master, POLLIN, 0};
        if (::poll(&m, 1, 100) <= 0) continue;
        char buffer[4096];
        const long n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        screen.append(buffer, static_cast<std::size_t>(n));
        // A key ends the note's reading time at once.
        if (!answered && screen.find("larger if you can.") != std::string::npos)
          answered = write(master, " ", 1) == 1;
      }
      EXPECT_NE(screen.find(titlePrompt), std::string::npos) << screen;
      EXPECT_EQ(screen.find("Your window is 60 columns by 20 rows") != std::string::npos, w.told) << screen;
      kill(pid, SIGKILL);  // the caller hangs up
      waitpid(pid, nullptr, 0);
      EXPECT_EQ(door.waitExit(), 0);
    }
    close(master);
    EXPECT_EQ(players(folder.readFile("BHScores.dat")), std::vector<std::string>{"[RR]ALICE"});
  }
}

}  // namespace
}  // namespace bh::harness
