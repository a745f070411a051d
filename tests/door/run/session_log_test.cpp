/*
 * Checks the text the door leaves in its session log from the start of a run to its end. A
 * TestDoor keeps the log in memory as a map from path to content, so whole lines can be compared,
 * stamp and node included. Single events go through logEvent, while logCallerNamed and
 * logSessionStart build their text from the door's settings. The closing line comes from an exit
 * step, so it appears only when the body runs under runWithExitSteps after installSessionEnd. The
 * last test runs the whole program to see what a failed start leaves on screen and in the log.
 */
#include "door/run/session_log.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "door/run/program_exit.h"
#include "door/start/session_start_log.h"
#include "game/program_entry.h"
#include "support/loopback_listener.h"
#include "support/test_door.h"

namespace bh {
namespace {

TEST(SessionLogTest, EachEventIsOneStampedLineWithTheNode) {
  TestDoor d;
  // Single digits show that the stamp is padded: 7 March, 9:05:04 must come out as 2026-03-07
  // 09:05:04. The second event changes only the time and must be appended to the same file.
  d.clock.setDate(2026, 3, 7);
  d.clock.set(9, 5, 4);
  d.ctx.sessionLog.node = "3";
  logEvent(d.ctx.eventLog, "start");
  d.clock.set(23, 59, 59);
  logEvent(d.ctx.eventLog, "end: quit");
  EXPECT_EQ(d.log.files["BHOLT.LOG"],
            "2026-03-07 09:05:04 node 3 start\n"
            "2026-03-07 23:59:59 node 3 end: quit\n");
}

// Each control character becomes one space, so the text keeps its length but stays on one line.
// The CR LF pair gives two spaces, ESC gives one before "[2J", and the DEL at the end leaves a
// space before the newline. The node goes through the same replacement: "1\n2" is shown as "1 2".
TEST(SessionLogTest, ControlCharactersCannotSplitOrForgeALine) {
  TestDoor d;
  d.ctx.sessionLog.node = "1\n2";
  logEvent(d.ctx.eventLog, "player EVIL\r\n2026-01-01 00:00:00 node 9 end\x1b[2J\x7f");
  EXPECT_EQ(d.log.files["BHOLT.LOG"],
            "2026-12-22 10:00:00 node 1 2 player EVIL  2026-01-01 00:00:00 node 9 end [2J \n");
}

// The log is UTF-8 whatever comes in: a caller's name is CP437 (even where
// its bytes would pass for UTF-8), a path or message that is UTF-8 stays,
// and the 8-bit CSI and OSC never reach the file as bytes a terminal obeys.
TEST(SessionLogTest, NamesAreCp437AndTheLogIsUtf8) {
  // The same bytes can come out differently in the two fields. A name is always converted from
  // CP437, while event text is kept if it is valid UTF-8 and converted from CP437 if it is not.
  struct Case {
    const char* what;
    std::string name;  // the caller's first name
    std::string text;  // logged as an event of its own
    std::string nameShown, textShown;
  };
  // Bytes C2 9B show the difference: as a name they are two CP437 characters, a box piece and a
  // cent sign, but as text they are one UTF-8 control character and become a single space. The
  // text E2 94 is an incomplete sequence, so it is read as CP437 and gives two letters. Some
  // literals are split after a hex escape because a following hex digit, such as the 2 of "2J",
  // would otherwise be taken into the escape.
  const Case cases[] = {
      {"CP437 letters", "J\x81RGEN", "drop file /bbs/j\xC3\xBCrgen/door32.sys", "J\xC3\xBCRGEN",
       "drop file /bbs/j\xC3\xBCrgen/door32.sys"},
      {"8-bit CSI and OSC", "A\x9B" "2JB\x9D" "0;x", "x\x9B" "2J\x9D" "0;y", "A\xC2\xA2" "2JB\xC2\xA5" "0;x",
       "x\xC2\xA2" "2J\xC2\xA5" "0;y"},
      {"C1 controls written as UTF-8", "\xC2\x9B", "a\xC2\x9B" "2Jb", "\xE2\x94\xAC\xC2\xA2", "a 2Jb"},
      {"a box line and a cut sequence", "\xC4\xC4", "\xE2\x94", "\xE2\x94\x80\xE2\x94\x80",
       "\xCE\x93\xC3\xB6"},
  };
  for (const Case& c : cases) {
    TestDoor d;
    d.ctx.sessionLog.node = "1";
    d.ctx.door.userFirstName = c.name;
    logCallerNamed(d.ctx.eventLog, d.ctx.door);
    logEvent(d.ctx.eventLog, c.text);
    EXPECT_EQ(d.log.files["BHOLT.LOG"], "2026-12-22 10:00:00 node 1 player: " + c.nameShown +
                                            "\n"
                                            "2026-12-22 10:00:00 node 1 " +
                                            c.textShown + "\n")
        << c.what;
  }
}

TEST(SessionLogTest, UnknownNodeOffAndMovedLog) {
  // No node is set here, so the log shows "?" in its place. The steps below build on each other
  // with the same door: first the default path, then another path, then logging switched off.
  TestDoor d;
  logEvent(d.ctx.eventLog, "start-up failure");
  EXPECT_EQ(d.log.files["BHOLT.LOG"], "2026-12-22 10:00:00 node ? start-up failure\n");

  d.ctx.sessionLog.path = "/var/log/bh/node.log";
  logEvent(d.ctx.eventLog, "moved");
  EXPECT_EQ(d.log.files["/var/log/bh/node.log"], "2026-12-22 10:00:00 node ? moved\n");

  d.ctx.sessionLog.off = true;
  logEvent(d.ctx.eventLog, "not written");
  // The content is the same as before the last event, which proves that nothing was added while
  // the log was off.
  EXPECT_EQ(d.log.files["/var/log/bh/node.log"], "2026-12-22 10:00:00 node ? moved\n");
}

TEST(SessionLogTest, AFailingLogLeavesTheDoorRunning) {
  TestDoor d;
  d.log.failing = true;
  EXPECT_NO_THROW(logEvent(d.ctx.eventLog, "lost"));
  EXPECT_NO_THROW(logEvent(d.ctx.eventLog, "lost again"));
  EXPECT_TRUE(d.log.files.empty());
  // The sysop hears of it once, not at every line.
  // Not that the door goes on: that is not known when the line is lost.
  EXPECT_EQ(d.log.told,
            std::vector<std::string>{"cannot write the session log BHOLT.LOG: No space left on device"});
}

}  // namespace
}  // namespace bh

namespace bh {
namespace {

// The wording is chosen in order: a run-time failure comes first and shows its own code and
// message, then a nonzero exit code gives "error", and only a run that ends with 0 names its
// reason. So hangUp with code 11 is logged as an error, and quit with failure 201 shows 201 rather
// than 0.
TEST(SessionLogEnd, NamesHowTheRunEndedItsCodeAndPoints) {
  struct Case {
    EndReason reason;
    int code;
    int failure;  // a run-time failure's code, or 0
    const char* line;
    const char* detail = "";  // what the system said of the failure
  } cases[] = {
      {EndReason::quit, 0, 0, "end: quit, exit code 0, 120 points"},
      {EndReason::hangUp, 0, 0, "end: hang-up, exit code 0, 120 points"},
      {EndReason::timeLimit, 0, 0, "end: time limit, exit code 0, 120 points"},
      {EndReason::inactivity, 0, 0, "end: inactivity, exit code 0, 120 points"},
      {EndReason::eject, 0, 0, "end: eject, exit code 0, 120 points"},
      {EndReason::startupFailure, 0, 0, "end: start-up failure, exit code 0, 120 points"},
      {EndReason::stopSignal, 0, 0, "end: stopped by a signal, exit code 0, 120 points"},
      {EndReason::none, 1, 0, "end: error, exit code 1, 120 points"},
      {EndReason::hangUp, 11, 0, "end: error, exit code 11, 120 points"},
      {EndReason::quit, 0, 201, "end: error, exit code 201 (FATAL ERROR    :Range check), 120 points"},
      {EndReason::quit, 0, 101,
       "end: error, exit code 101 (I/O ERROR      :Disk write error: No space left on device), 120 points",
       "No space left on device"},
  };
  for (const Case& c : cases) {
    TestDoor d;
    d.ctx.sessionLog.node = "4";
    // The end line is written when the exit steps run, after the body has ended. That is why
    // points and reason can still be set inside the body and appear in the line.
    installSessionEnd(d.ctx.exit, d.ctx.eventLog);
    const int code = runWithExitSteps(d.ctx.exit, [&c, &ctx = d.ctx] {
      ctx.sessionLog.points = 120;
      noteEndReason(ctx.sessionLog, c.reason);
      noteEndReason(ctx.sessionLog, EndReason::eject);  // a later reason does not replace the first
      // Each of these three calls leaves the body, so the first one that applies decides how the
      // run ends. The detail has to be tested before the plain failure, or it would never be
      // passed on.
      if (c.failure != 0 && *c.detail != '\0') raiseRunTimeFailure(c.failure, c.detail);
      if (c.failure != 0) raiseRunTimeFailure(c.failure);
      endProgram(c.code);
    });
    EXPECT_EQ(code, c.failure != 0 ? c.failure : c.code);
    EXPECT_EQ(d.log.files["BHOLT.LOG"], std::string("2026-12-22 10:00:00 node 4 ") + c.line + "\n");
  }
}

TEST(SessionLogStart, NamesLinkTypeDropFilePlayerAndMinutes) {
  TestDoor d;
  d.ctx.sessionLog.node = "2";
  d.ctx.door.localMode = false;
  d.ctx.link.link = "fd:3";
  d.ctx.link.telnet = true;
  d.ctx.door.bbsType = BbsType::door32;
  d.ctx.sessionLog.dropFile = "/bbs/n2/door32.sys";
  d.ctx.door.userFirstName = "ADA";
  d.ctx.door.userLastName = "LOVELACE";
  d.ctx.door.minutesLeft = 45;
  logSessionStart(d.ctx.eventLog, d.ctx.door, d.ctx.link);
  // Local mode decides the link text by itself: link still holds fd:3 and telnet is still true,
  // yet the line says "local". The cleared fields show that an empty drop file reads "none" and
  // that an empty last name leaves no space after ADA.
  d.ctx.door.localMode = true;
  d.ctx.door.bbsType = BbsType::local;
  d.ctx.sessionLog.dropFile.clear();
  d.ctx.door.userLastName.clear();
  logSessionStart(d.ctx.eventLog, d.ctx.door, d.ctx.link);
  // This flag outranks the names: ADA is still set, but neither it nor the tag is logged.
  d.ctx.door.askCallerName = true;  // a served caller who types his name after the start
  d.ctx.door.callerTag = "GUEST";
  logSessionStart(d.ctx.eventLog, d.ctx.door, d.ctx.link);
  EXPECT_EQ(d.log.files["BHOLT.LOG"],
            "2026-12-22 10:00:00 node 2 start: link fd:3,telnet, BBS type DOOR32, drop file /bbs/n2/door32.sys, "
            "player ADA LOVELACE, 45 minutes\n"
            "2026-12-22 10:00:00 node 2 start: link local, BBS type LOCAL, drop file none, player ADA, 45 minutes\n"
            "2026-12-22 10:00:00 node 2 start: link local, BBS type LOCAL, drop file none, player (asked at logon), "
            "45 minutes\n");
}

// A caller's TCP socket handed over as fd:N speaks telnet unless the command
// line said otherwise; the log names the link as it is opened.
TEST(SessionLogStart, NamesTelnetOnAnInheritedTcpSocket) {
  // Receives the port that listenLoopback picked, which the address below needs. The connection is
  // never accepted, since the system completes a TCP connect to a listening socket by itself.
  int port = 0;
  const int listener = listenLoopback(port);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string fd = "fd:" + std::to_string(caller);
  struct Case {
    bool chosen, telnet;
    // With telnetChosen false, the telnet flag is ignored and the connected TCP socket itself
    // brings the ",telnet" suffix. With telnetChosen true, the flag decides, so the second case
    // shows the bare descriptor.
    std::string shown;
  } cases[] = {{false, false, fd + ",telnet"}, {true, false, fd}, {true, true, fd + ",telnet"}};
  for (const Case& c : cases) {
    TestDoor d;
    d.ctx.door.localMode = false;
    d.ctx.link.link = fd;
    d.ctx.link.telnetChosen = c.chosen;
    d.ctx.link.telnet = c.telnet;
    logSessionStart(d.ctx.eventLog, d.ctx.door, d.ctx.link);
    // The comma and space after the link end the match. Without them, the bare descriptor would
    // also be found in a line that goes on with ",telnet".
    EXPECT_NE(d.log.files["BHOLT.LOG"].find("start: link " + c.shown + ", "), std::string::npos)
        << d.log.files["BHOLT.LOG"];
  }
  // One connection serves all the cases, so it stays open until the loop is done.
  close(caller);
  close(listener);
}

// The design's message stays on the local screen as it was; below it the
// screen shows what the log adds (what was searched) and what to do.
TEST(SessionLogStartupFailure, NamesWhatWasSearched) {
  // A case lists the files present, the rows expected on screen, the logged text and the exit
  // code. A long explanation is wrapped over several screen rows of 80 columns, but stays on one
  // line in the log. Advice such as copying doorio.ctl appears on screen only.
  struct Case {
    std::map<std::string, std::string> files;
    std::vector<std::string> screen;  // from the ERROR line on
    const char* logged;
    int code;
  } cases[] = {
      {{},
       {"ERROR: Configuration file, BH.2, is missing!", "looked for BH.2 and doorio.ctl",
        "Copy doorio.ctl into this folder, or run brambleholt /S to write BH.2."},
       "start-up failure: Configuration file, BH.2, is missing! (looked for BH.2 and doorio.ctl)",
       104},
      {{{"BH.2", "STATUS ON\r\nBBSTYPE Maximus\r\n"}},
       {"ERROR: Invalid parameter",
        "line \"BBSTYPE Maximus\" in BH.2; BBSTYPE takes LOCAL, WILDCAT, QUICK, PCB12,     ",
        "WWIV, PCB15, QBBS, RBBS, PHOENIX, RBBS1, QBBS1, PCB14, DOORSYS, SPITFIRE, 2AM,  ",
        "TRIBBS, DOOR32 or SERVER"},
       "start-up failure: Invalid parameter (line \"BBSTYPE Maximus\" in BH.2; BBSTYPE takes LOCAL, WILDCAT, QUICK, "
       "PCB12, WWIV, PCB15, QBBS, RBBS, PHOENIX, RBBS1, QBBS1, PCB14, DOORSYS, SPITFIRE, 2AM, TRIBBS, DOOR32 or "
       "SERVER)",
       0},
      {{{"doorio.ctl", "STATUS MAYBE\r\n"}},
       {"ERROR: Invalid parameter", "line \"STATUS MAYBE\" in doorio.ctl; STATUS takes ON or OFF"},
       "start-up failure: Invalid parameter (line \"STATUS MAYBE\" in doorio.ctl; STATUS takes ON or OFF)",
       0},
      // A path keeps its case, and a missing folder is named.
      {{{"BH.2", "BBSTYPE DOORSYS\r\nBBSDROP /bbs/n2/\r\n"}},
       {"ERROR: Cannot load DOOR.SYS", "looked for /bbs/n2/DOOR.SYS; the folder /bbs/n2 does not exist"},
       "start-up failure: Cannot load DOOR.SYS (looked for /bbs/n2/DOOR.SYS; the folder /bbs/n2 does not exist)",
       0},
      {{{"BH.2", "BBSTYPE DOOR32\r\nBBSDROP /home/bbs/node9\r\n"}},
       {"ERROR: Cannot open DOOR32.SYS",
        "looked for /home/bbs/node9/DOOR32.SYS; the folder /home/bbs/node9 does not exist"},
       "start-up failure: Cannot open DOOR32.SYS (looked for /home/bbs/node9/DOOR32.SYS; the folder /home/bbs/node9 "
       "does not exist)",
       0},
      {{{"BH.2", "BBSTYPE DOOR32\r\nBBSDROP /home/bbs/Node9/door32.sys\r\n"}},
       {"ERROR: Cannot open DOOR32.SYS",
        "looked for /home/bbs/Node9/DOOR32.SYS; the folder /home/bbs/Node9 does not exist"},
       "start-up failure: Cannot open DOOR32.SYS (looked for /home/bbs/Node9/DOOR32.SYS; the folder /home/bbs/Node9 "
       "does not exist)",
       0},
  };
  for (const Case& c : cases) {
    TestDoor d;
    for (const auto& [name, content] : c.files) d.files.put(name, content);
    // The single argument gives the node number, which is why the expected log lines say "node 2".
    d.ctx.args = {"2"};
    // Asking for a key when none is left ends the run with 99. No case expects that code, so a
    // start that wrongly went on to wait for input fails the comparison instead of hanging.
    d.keyboard.onEmpty([] { endProgram(99); });
    EXPECT_EQ(runWithExitSteps(d.ctx.exit, [&] { runProgram(d.ctx); }), c.code) << c.logged;
    // The message may begin on any row, so the search looks for the row that starts with its first
    // line. If none does, row ends at 26.
    int row = 1;
    while (row <= 25 && d.console.rowText(row).find(c.screen[0]) != 0) ++row;
    for (std::size_t i = 0; i < c.screen.size(); ++i) {
      const int r = row + static_cast<int>(i);
      // Only the start of the row is compared, so blanks after the message don't matter. A row
      // past 25 is never read and gives an empty string, which makes a missing message show up as
      // a mismatch.
      EXPECT_EQ(r <= 25 ? d.console.rowText(r).substr(0, c.screen[i].size()) : std::string(), c.screen[i]);
    }
    const std::string log = d.log.files["BHOLT.LOG"];
    // The failure has to be the very first line of the log, and its newline is part of the match
    // so that nothing may follow the text. The end line comes after it, because the exit steps run
    // even when the start fails.
    EXPECT_TRUE(log.starts_with(std::string("2026-12-22 10:00:00 node 2 ") + c.logged + "\n")) << log;
    EXPECT_NE(log.find("node 2 end: "), std::string::npos) << log;
    // The same text, without stamp and node, must also have been told exactly once.
    EXPECT_EQ(d.log.told, std::vector<std::string>{c.logged});
  }
}

}  // namespace
}  // namespace bh
