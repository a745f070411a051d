// The real door program in the screen-reader mode, as its callers meet it:
// on a telnet link with --screen-reader, and a door server's caller asked
// at the logon.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "harness/door_run.h"
#include "harness/served_door.h"

namespace bh::harness {
namespace {

// A node whose BBS hands the caller over in DOOR32.SYS (a telnet socket).
std::map<std::string, std::string> readingDoor32Node() {
  // The first two lines of DOOR32.SYS describe the link: type 2 is telnet, and 3 is the handle of
  // the caller's socket.
  return {
      {"BH.1", "BBSNAME Bramble Test BBS\r\nBBSTYPE DOOR32\r\nSTATUS ON\r\n"},
      {"DOOR32.SYS", "2\r\n3\r\n38400\r\nTest BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n1\r\n"},
  };
}

TEST(ReadingProgram, TheDoorSaysEveryStepInLinesOnATelnetLink) {
  DoorRun run({.args = {"1", "--screen-reader"}, .link = CallerLink::telnetFd, .addLinkOption = false,
               .files = readingDoor32Node()});
  ASSERT_TRUE(run.started());
  // Searches all bytes received since the start, not just new ones, so a text that was already
  // sent ends the wait at once. Each wait is bounded at 15 seconds.
  const auto heard = [&](const char* line) {
    return run.waitFor([&] { return run.callerBytes().find(line) != std::string::npos; }, 15000);
  };
  ASSERT_TRUE(heard("Bramble Test BBS presents Brambleholt, Version 1.13.\r\n")) << run.callerBytes();
  // Escape bytes are forbidden from this offset on; what comes earlier is checked for the RIP
  // query alone.
  const std::size_t title = run.callerBytes().find("Bramble Test BBS presents");
  ASSERT_TRUE(heard("Press <ENTER> To Continue\r\n"));
  run.type("\r");
  ASSERT_TRUE(heard(" cards left.\r\n")) << run.callerBytes().substr(title);
  struct Step {
    const char* keys;
    const char* answer;
  };
  // The order matters, as each key acts on the state the last one left. Slots count along rows of
  // four, so the down arrow from slot 1 lands on slot 5 (row 2, column 1), and b then reads that
  // row.
  const Step steps[] = {
      {"17\r", "17\r\nslot 17 does not exist; slots are 1 to 16.\r\n"},
      {"?", "B reads the board, C the card in hand and cards left, P the score, ? the keys.\r\n"},
      {"\x1b[B", "Slot 5, row 2, column 1: empty.\r\n"},
      {"b", "Row 2: empty, empty, empty, empty.\r\n"},
      {"q", "Are you sure? (Y/n)\r\n"},
      {"y", "Press Any Key\r\n"},
      {" ", "Thank you for playing Brambleholt. Back to the BBS.\r\n"},
  };
  for (const Step& s : steps) {
    run.type(s.keys);
    // A missed answer does not stop the loop: the later keys still go out, so the door can reach
    // its end.
    EXPECT_TRUE(heard(s.answer)) << s.answer << run.callerBytes().substr(title);
  }
  EXPECT_EQ(run.waitExit(), 0);
  EXPECT_EQ(run.callerBytes().find('\x1b', title), std::string::npos)
      << "no escape sequence from the title on:\n" << run.callerBytes().substr(title);
  EXPECT_EQ(run.callerBytes().find("\x1b[!"), std::string::npos) << "no RIP query, which leaves black on black";
  EXPECT_NE(run.readFile("BHOLT.LOG").value_or("").find("RIP probe skipped (the screen-reader mode)"),
            std::string::npos);
}

// SCREENREADER ASK: the question comes first, in words, before any box.
TEST(ReadingProgram, ADoorServersCallerIsAskedAtTheLogon) {
  struct Case {
    const char* what;
    const char* answer;
    bool reading;
  };
  // A bare ENTER counts as no.
  const Case cases[] = {{"yes", "y\r", true}, {"no", "\r", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so nothing the first Carol Jones left behind can change how the
    // second is met.
    ServerFolder folder(std::map<std::string, std::string>{{"doorio.ctl", "BBSTYPE SERVER\r\nSCREENREADER ASK\r\n"}});
    ServedDoor door(folder, {"--node=auto", "--link=stdio,raw"});
    ASSERT_TRUE(door.waitFor("Do you use a screen reader? Type Y and ENTER for plain lines")) << door.bytes();
    // 0xDA is the top left corner of a box in code page 437. It is looked for before the answer
    // goes out, because a caller who says no does get boxes.
    EXPECT_EQ(door.bytes().find('\xDA'), std::string::npos) << "no box before the question";
    door.send(c.answer);
    ASSERT_TRUE(door.waitFor("Please enter your name below:")) << door.bytes();
    EXPECT_EQ(door.bytes().find("\r\nPlayer Logon\r\n") != std::string::npos, c.reading) << door.bytes();
    EXPECT_EQ(door.bytes().find("\xB3         Player Logon          \xB3") != std::string::npos, !c.reading);
    door.send("Carol Jones\r");
    ASSERT_TRUE(door.waitFor("Press <ENTER> To Continue")) << door.bytes();
    EXPECT_EQ(door.bytes().find("presents Brambleholt, Version 1.13.") != std::string::npos, c.reading);
    door.hangUp();
    EXPECT_EQ(door.waitExit(), 0);
  }
}

}  // namespace
}  // namespace bh::harness
