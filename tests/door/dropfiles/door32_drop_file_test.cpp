/*
 * Checks how readDoor32Sys turns the lines of a DOOR32.SYS into the caller's data and a link. The
 * table test opens a real socket, file and terminal, puts their descriptor numbers in place of the
 * words in a row, and compares the door info, link, screen and session log. A handle becomes the
 * link "fd:N" only when its kind suits the comm type; otherwise a remote caller is taken to be on
 * standard I/O. The other tests cover a link from the command line, which the drop file must not
 * replace, and a missing file.
 */
#include "door/dropfiles/door32_drop_file.h"

#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "door/dropfiles/drop_file_fixtures.h"
#include "support/case_names.h"
#include "support/test_door.h"

namespace bh {
namespace {

struct Door32Case {
  const char* what;
  // On line 2, "OPEN" stands for a socket open in this process, "FILE" for a
  // regular file's descriptor and "PTY" for a terminal's.
  std::map<int, std::string> lines;
  bool localMode;
  std::string link;
  // Compared only for a remote caller. It is false whenever the link falls back to standard I/O,
  // even for comm type 2.
  bool telnet;
  std::int32_t baud;
  // The first word goes to first and the others are joined without a space: "mary ann smith" gives
  // MARY and ANNSMITH.
  std::string first, last;
  std::uint16_t security;
  std::int16_t minutes;
  std::uint8_t graphics;
  const char* said = "";  // the local screen's line after "Opening", and the session log's
};

class Door32Test : public ::testing::TestWithParam<Door32Case> {};

TEST_P(Door32Test, FillsTheCallerAndTheLink) {
  const Door32Case& c = GetParam();
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  int terminal = -1, terminalSide = -1;
  // openpty returns the master end first, so "PTY" stands for the slave end.
  ASSERT_EQ(openpty(&terminalSide, &terminal, nullptr, nullptr, nullptr), 0);
  const std::map<std::string, int> handles = {{"OPEN", pair[0]}, {"FILE", fileno(file)}, {"PTY", terminal}};
  std::map<int, std::string> lines = c.lines;
  std::string link = c.link;
  std::string said = c.said;
  for (const auto& [word, fd] : handles) {
    if (lines[2] == word) lines[2] = std::to_string(fd);
    if (link == "fd:" + word) link = "fd:" + std::to_string(fd);
    if (auto at = said.find(word); at != std::string::npos) said.replace(at, word.size(), std::to_string(fd));
  }

  TestDoor d;
  // Lower case here and capitals in the later tests: the reader must find the file either way.
  d.files.writeAll("door32.sys", textFile(lines));
  readDoor32Sys(d.ctx.dropFileReading);
  const DoorInfo& door = d.ctx.door;
  EXPECT_EQ(door.localMode, c.localMode) << c.what;
  EXPECT_EQ(d.ctx.link.link, link) << c.what;
  // linkGiven is kept for the command line, even when the drop file has supplied a link.
  EXPECT_FALSE(d.ctx.link.linkGiven) << c.what;
  if (!c.localMode) {
    EXPECT_EQ(door.comPort, 1) << c.what;
    EXPECT_EQ(d.ctx.link.telnet, c.telnet) << c.what;
  }
  EXPECT_EQ(door.baudRate, c.baud) << c.what;
  EXPECT_EQ(door.userFirstName.str(), c.first) << c.what;
  EXPECT_EQ(door.userLastName.str(), c.last) << c.what;
  EXPECT_EQ(door.securityLevel, c.security) << c.what;
  EXPECT_EQ(door.minutesLeft, c.minutes) << c.what;
  EXPECT_EQ(door.graphicsMode, c.graphics) << c.what;
  EXPECT_EQ(d.console.rowText(1).substr(0, 18), "Opening DOOR32.SYS") << c.what;
  const std::string shown = d.console.rowText(2);
  // Cuts the blanks that fill the row. On a blank row find_last_not_of returns npos, and npos + 1
  // wraps to 0, so the result is empty and matches a row without a message.
  EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), said) << c.what;
  const std::string& log = d.log.files["BHOLT.LOG"];
  // Without an expected message the log must be wholly empty; otherwise it only has to contain the
  // message.
  EXPECT_EQ(said.empty() ? log.empty() : log.find(said) != std::string::npos, true) << c.what << ": " << log;
  close(pair[0]);
  close(pair[1]);
  close(terminal);
  close(terminalSide);
  std::fclose(file);
}

// A full eleven-line file in which only the comm type, handle and emulation vary. The fixed lines
// give the 38400, security 110 and 42 minutes repeated in the rows.
const std::map<int, std::string> caller(std::string type, std::string handle, std::string emulation) {
  return {{1, type}, {2, handle}, {3, "38400"}, {4, "Some BBS"}, {5, "12"}, {6, "mary ann smith"},
          {7, "maz"}, {8, "110"}, {9, "42"}, {10, emulation}, {11, "3"}};
}

// Handles 0, -5 and 987, which is taken not to be open, fall back to standard I/O silently, while
// an open handle of the wrong kind is also logged. A terminal suits comm type 1 but not 2. With
// type 0, a file's handle leaves the caller local, but a live socket makes him remote.
INSTANTIATE_TEST_SUITE_P(
    Cases, Door32Test,
    ::testing::Values(
        Door32Case{"telnet socket", caller("2", "OPEN", "1"), false, "fd:OPEN", true, 38400, "MARY", "ANNSMITH", 110, 42, 3},
        Door32Case{"serial handle", caller("1", "OPEN", "0"), false, "fd:OPEN", false, 38400, "MARY", "ANNSMITH", 110, 42, 1},
        Door32Case{"local", caller("0", "0", "2"), true, "", false, 38400, "MARY", "ANNSMITH", 110, 42, 3},
        Door32Case{"local, a file's handle", caller("0", "FILE", "1"), true, "", false, 38400, "MARY", "ANNSMITH", 110,
                   42, 3},
        // Envy: type 0 with the caller's socket, the door run on a terminal connected to him.
        Door32Case{"local with a live socket", caller("0", "OPEN", "1"), false, "stdio", false, 38400, "MARY",
                   "ANNSMITH", 110, 42, 3,
                   "DOOR32.SYS comm type 0 with the open socket OPEN: the caller is on standard I/O."},
        Door32Case{"telnet, handle 0", caller("2", "0", "3"), false, "stdio", false, 38400, "MARY", "ANNSMITH", 110, 42, 5},
        Door32Case{"telnet, negative handle", caller("2", "-5", "4"), false, "stdio", false, 38400, "MARY", "ANNSMITH", 110, 42, 3},
        Door32Case{"telnet, handle not open", caller("2", "987", "1"), false, "stdio", false, 38400, "MARY", "ANNSMITH", 110, 42, 3},
        Door32Case{"unknown emulation", caller("2", "0", "9"), false, "stdio", false, 38400, "MARY", "ANNSMITH", 110, 42, 1},
        Door32Case{"short file", {{1, "0"}}, true, "", false, 0, "", "", 0, 0, 1},
        Door32Case{"serial on a terminal", caller("1", "PTY", "1"), false, "fd:PTY", false, 38400, "MARY", "ANNSMITH", 110, 42, 3},
        Door32Case{"telnet, a file's handle", caller("2", "FILE", "1"), false, "stdio", false, 38400, "MARY", "ANNSMITH",
                   110, 42, 3, "DOOR32.SYS handle FILE is not a socket: the caller is on standard I/O."},
        Door32Case{"telnet, a terminal's handle", caller("2", "PTY", "1"), false, "stdio", false, 38400, "MARY",
                   "ANNSMITH", 110, 42, 3,
                   "DOOR32.SYS handle PTY is not a socket: the caller is on standard I/O."},
        Door32Case{"serial, a file's handle", caller("1", "FILE", "1"), false, "stdio", false, 38400, "MARY", "ANNSMITH",
                   110, 42, 3,
                   "DOOR32.SYS handle FILE is not a terminal or socket: the caller is on standard I/O."}),
    testing::ByWhat());

TEST(Door32, ALinkFromTheCommandLineWins) {
  TestDoor d;
  d.ctx.link.linkGiven = true;
  d.ctx.link.link = "tcp:127.0.0.1:5000";
  d.files.writeAll("DOOR32.SYS", textFile(caller("2", "1", "1")));
  readDoor32Sys(d.ctx.dropFileReading);
  EXPECT_EQ(d.ctx.link.link, "tcp:127.0.0.1:5000");
  // Comm type 2 stands for telnet, but it must not choose the protocol for a link that the sysop
  // gave.
  EXPECT_FALSE(d.ctx.link.telnetChosen);
  EXPECT_FALSE(d.ctx.door.localMode);
}

// Comm type 0 with the caller's socket, and --link=fd: on that socket: the
// sysop chose it, but the BBS reads the socket too, which the log says.
TEST(Door32, ALinkOnTheSocketOfALocalTypeIsWarnedOf) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  TestDoor d;
  d.ctx.link.linkGiven = true;
  d.ctx.link.link = "fd:" + std::to_string(pair[0]);
  d.files.writeAll("DOOR32.SYS", textFile(caller("0", std::to_string(pair[0]), "1")));
  readDoor32Sys(d.ctx.dropFileReading);
  // The warning leaves the link alone; without --link the same file would have moved the caller to
  // standard I/O.
  EXPECT_EQ(d.ctx.link.link, "fd:" + std::to_string(pair[0]));
  EXPECT_NE(d.log.files["BHOLT.LOG"].find("the BBS and the door both read it; --link=stdio is the way for such a BBS"),
            std::string::npos)
      << d.log.files["BHOLT.LOG"];
  close(pair[0]);
  close(pair[1]);
}

TEST(Door32, AMissingFileIsReportedAndEndsTheRunWithCodeZero) {
  TestDoor d;
  try {
    // There is no runWithExitSteps around this call, so the ProgramExit that ends the run arrives
    // here and its code can be checked.
    readDoor32Sys(d.ctx.dropFileReading);
    FAIL() << "the run should have ended";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  bool shown = false;
  for (int row = 1; row <= 25; ++row)
    shown = shown || d.console.rowText(row).find("Cannot open DOOR32.SYS") != std::string::npos;
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace bh
