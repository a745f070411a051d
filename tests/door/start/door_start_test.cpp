/*
 * Runs the door's start-up and exit against fake files, serial port, keyboard and console. Most
 * start-up tests go through startDoor, which puts the control file in place, installs the game's
 * exit step, calls doorStart and lets the exit steps run, noting in a list what happened in which
 * order. The tests then read the serial call log, the bytes sent, the console rows and the door's
 * settings. RIP detection, doorExit and closePort are also called on their own, with the few
 * settings they need made by hand.
 */
#include "door/start/door_start.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "door/dropfiles/drop_file_fixtures.h"
#include "support/test_door.h"

namespace bh {
namespace {

// The row holding text (trailing blanks ignored), 0 when none does.
int findRow(TestDoor& d, const std::string& text) {
  // Rows count from 1, which leaves 0 free to mean that no row matched.
  for (int r = 1; r <= TextConsole::rows; ++r) {
    std::string t = d.console.rowText(r);
    // On a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, so the row is
    // compared as an empty string.
    if (t.substr(0, t.find_last_not_of(' ') + 1) == text) return r;
  }
  return 0;
}

// The number before each text is its line in DOOR.SYS: the port on 1, the speed on 5, the name on
// 10, the minutes left on 19 and the graphics setting on 20. The local file below differs by
// naming COM0 with speed 0.
const std::string remoteDoorSys = textFile({{1, "COM2:"}, {5, "38400"}, {10, "ada lovelace"}, {19, "45"}, {20, "GR"}});
const std::string localDoorSys = textFile({{1, "COM0:"}, {5, "0"}, {10, "Local Caller"}, {19, "45"}, {20, "GR"}});

// Runs doorStart the way the program does: the game's exit step installed
// first, then start-up, then the exit steps.
int startDoor(TestDoor& d, std::vector<std::string>& order, const std::string& control) {
  d.files.put("BH.1", control);
  // A test that needs switches sets args before the call; otherwise the door gets the bare
  // argument 1.
  if (d.ctx.args.empty()) d.ctx.args = {"1"};
  // Exit steps run in the reverse of the order they were installed in. This one goes in before
  // doorStart adds the door's own, so it runs last and its copy of the call log already shows the
  // port closed.
  installExitStep(d.ctx.exit, [&order, &d] { order.push_back("game sees " + d.serial.callLog()); });
  return runWithExitSteps(d.ctx.exit, [&order, &ctx = d.ctx] {
    doorStart(ctx.starting, "BH.1");
    // Reached only when doorStart returns; a start-up that ends the program leaves this entry out
    // of the list.
    order.push_back("started");
  });
}

// Follows a whole remote session: the port is opened on start and, by the time the game's exit
// step looks, drained and closed.
TEST(DoorStart, RemoteCallerOpensThePortAndTheDoorStepClosesItBeforeTheGames) {
  TestDoor d;
  d.files.put("DOOR.SYS", remoteDoorSys);
  std::vector<std::string> order;
  EXPECT_EQ(startDoor(d, order, "BBSTYPE DOORSYS\r\nLOCKBAUD 115200\r\n"), 0);
  // The control file's LOCKBAUD of 115200 is used in place of the 38400 in the drop file.
  const std::string opened =
      "commLoadDefaultPorts commSetPortTable commSelectInternal commOpen 2 commSetSpeed 115200";
  // The next checks index the list, so a wrong length has to stop the test here.
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], "started");
  // The last bytes out, the terminal's own colours after them, then the port closed.
  EXPECT_EQ(order[1], "game sees " + opened + " commDrain commDrain commClose 2");
  EXPECT_FALSE(d.ctx.start.portOpen);
  EXPECT_EQ(d.ctx.door.userFirstName.str(), "ADA");
  EXPECT_EQ(d.ctx.door.minutesLeft, 45);
  EXPECT_EQ(d.ctx.keys.startHour, 10);
  EXPECT_EQ(d.console.window().bottom, 24);
}

TEST(DoorStart, LocalModeSendsNothingAndLeavesThePortAlone) {
  TestDoor d;
  d.files.put("DOOR.SYS", localDoorSys);
  std::vector<std::string> order;
  EXPECT_EQ(startDoor(d, order, "BBSTYPE DOORSYS\r\n"), 0);
  // The port table is still set up, but there is no commOpen, and so no drain or close at the end.
  EXPECT_EQ(order.back(), "game sees commLoadDefaultPorts commSetPortTable");
  EXPECT_TRUE(d.serial.sent.empty());
  EXPECT_TRUE(d.ctx.door.localMode);
  EXPECT_EQ(d.ctx.door.userFirstName.str(), "LOCAL");
  EXPECT_EQ(findRow(d, "Checking for RIP"), 0);
  EXPECT_NE(findRow(d, "No Multiplexer Detected"), 0);
}

// No drop file and no BH.0 exist here, only doorio.ctl, so the door has to fall back on that file
// and ask for the name at the local keyboard.
TEST(DoorStart, LocalSwitchWithOnlyTheShippedControlFileAsksForAName) {
  TestDoor d;
  d.ctx.args = {"/L"};
  // Read in binary mode so that the line ends reach the parser just as they are stored.
  std::ifstream shipped(std::string(BH_DATA_DIR) + "/doorio.ctl", std::ios::binary);
  ASSERT_TRUE(shipped) << "data/doorio.ctl ships with the program";
  d.files.put("doorio.ctl", std::string((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>()));
  // The name is typed ahead, because doorStart does not return until the logon has been answered.
  d.keyboard.push("ada lovelace\r");
  EXPECT_EQ(runWithExitSteps(d.ctx.exit, [&ctx = d.ctx] { doorStart(ctx.starting, "BH.0"); }), 0);
  EXPECT_NE(findRow(d, "\xB3          Local Logon          \xB3"), 0);
  EXPECT_NE(findRow(d, "Please enter your name below (or leave blank for Local Player):"), 0);
  EXPECT_EQ(d.ctx.door.userLastName.str(), "LOVELACE");
  EXPECT_TRUE(d.ctx.door.localMode);
  EXPECT_TRUE(d.serial.sent.empty());
}

TEST(DoorStart, LocalRipSwitchGivesRipWithoutAProbe) {
  TestDoor d;
  // The drop file only says GR, so the mode of 5 expected below can come from the /R switch alone.
  d.ctx.args = {"1", "/R"};
  d.files.put("DOOR.SYS", localDoorSys);
  std::vector<std::string> order;
  startDoor(d, order, "BBSTYPE DOORSYS\r\n");
  EXPECT_EQ(d.ctx.door.graphicsMode, 5);
  EXPECT_TRUE(d.serial.sent.empty());
}

TEST(DetectRip, ATerminalAnsweringRipGetsRipAndKeepsTheRestOfItsAnswer) {
  TestDoor d;
  d.ctx.door.localMode = false;
  // Seventeen characters: the probe takes the 14 of RIPSCRIP015400 and discards the X, which
  // leaves YZ in the input.
  d.serial.type("RIPSCRIP015400XYZ");
  EXPECT_TRUE(detectRip(d.ctx.starting));
  EXPECT_EQ(d.serial.input.size(), 2u);  // 14 taken, one discarded
  // The colour is set to black before the query, so a terminal that prints the query instead of
  // obeying it shows black text on its black ground.
  EXPECT_EQ(d.serial.sent, "\x1b[0;30m\r\n\x1b[!\r\n");
  EXPECT_NE(findRow(d, "Checking for RIP"), 0);
  EXPECT_NE(findRow(d, "Rip Detected"), 0);
}

TEST(DetectRip, SilenceOrAnotherAnswerIsNotRip) {
  // Silence, a different escape answer and a lower-case rip must all be turned down.
  for (const char* answer : {"", "\x1b[?1;0c", "rip"}) {
    SCOPED_TRACE(answer);
    TestDoor d;
    d.ctx.door.localMode = false;
    d.serial.type(answer);
    EXPECT_FALSE(detectRip(d.ctx.starting));
    // A wrong answer is used up as well; left in the input, it would later be read as keys.
    EXPECT_TRUE(d.serial.input.empty());
    // The probe's own pauses and no others: its time slices do not wait.
    EXPECT_EQ(d.clock.delayed, 222 + 667 * 2);
    EXPECT_EQ(d.idle.waits(), 0);
    EXPECT_EQ(findRow(d, "Rip Detected"), 0);
  }
}

TEST(DetectRip, LostCarrierEndsTheProgram) {
  TestDoor d;
  d.ctx.door.localMode = false;
  // The line drops while the probe is still sending, and the exit code of 0 shows that a lost
  // caller counts as an ordinary end.
  d.serial.dropCarrierAfterSends = 10;
  EXPECT_EQ(runWithExitSteps(d.ctx.exit, [&ctx = d.ctx] { detectRip(ctx.starting); }), 0);
  EXPECT_NE(findRow(d, "Carrier Dropped, returning to BBS."), 0);
}

// The control file picks the driver and with it the message. The internal driver has no screen
// lines of its own in this table, but its reason still reaches the session log.
TEST(DoorStart, DriverNotReadyShowsWhyAndEndsAfterThreeSeconds) {
  struct Case {
    const char* control;
    std::vector<std::string> lines;
    const char* logged;  // the session log's reason
  };
  const Case cases[] = {
      {"BBSTYPE DOORSYS\r\nFOSSIL\r\n",
       {"Fossil was not initialized properly! You should change to INTERNAL", "communications routines."},
       "Fossil was not initialized properly!"},
      {"BBSTYPE DOORSYS\r\nDIGI\r\n", {"DigiDriver was not initialized properly!"}, "DigiDriver was not initialized properly!"},
      {"BBSTYPE DOORSYS\r\n", {}, "The serial port is not ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    TestDoor d;
    d.serial.ready = false;
    d.files.put("DOOR.SYS", remoteDoorSys);
    std::vector<std::string> order;
    EXPECT_EQ(startDoor(d, order, c.control), 0);
    EXPECT_EQ(order.size(), 1u);  // never started
    EXPECT_TRUE(d.serial.sent.empty());
    // The whole delay is the three seconds in which the message can be read.
    EXPECT_EQ(d.clock.delayed, 3000);
    for (const std::string& line : c.lines) EXPECT_NE(findRow(d, line), 0) << line;
    // The door's exit step closes the port even though start-up failed.
    EXPECT_NE(order[0].find("commClose 2"), std::string::npos);
    EXPECT_NE(d.log.files["BHOLT.LOG"].find(std::string("start-up failure: ") + c.logged + "\n"), std::string::npos)
        << d.log.files["BHOLT.LOG"];
  }
}

TEST(DoorStart, ReportsTheMultitaskerAndTheDriver) {
  struct Case {
    std::uint8_t multitasker;
    const char* sw;
    const char* message;
  };
  const Case cases[] = {
      {0, "/X", "No Multiplexer Detected"}, {1, "/X", "DESQview Detected"},
      {2, "/X", "Windows 3.xx Detected"},   {3, "/X", "OS/2 Detected"},
      {4, "/X", "Win/NT Detected"},         {5, "/X", "Dos 5.0+ Detected"},
      {5, "/W", "Dos 5.0 with Network Detected"},
  };
  // Value 5 stands in the table twice: with /X it reports plain Dos 5.0+, with /W the network
  // variant, so there the switch makes the difference.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TestDoor d;
    d.ctx.args = {"1", c.sw};
    d.ctx.start.multitasker = c.multitasker;
    d.files.put("DOOR.SYS", remoteDoorSys);
    std::vector<std::string> order;
    startDoor(d, order, "BBSTYPE DOORSYS\r\nFOSSIL\r\n");
    int row = findRow(d, c.message);
    // Stops here when the message is missing, since row 0 is no row to read a cell from.
    ASSERT_NE(row, 0);
    EXPECT_EQ(d.console.cell(1, row).attr, 0x02);  // green on black
    // The driver's own name must stand directly under the multitasker line, in bright green (0x0A)
    // where that line is plain green (0x02).
    EXPECT_EQ(findRow(d, "Fake FOSSIL"), row + 1);
    EXPECT_EQ(d.console.cell(1, row + 1).attr, 0x0A);
  }
}

TEST(DoorStart, AnsiCallerGetsStatusColoursAndEndsGreyOnBlack) {
  TestDoor d;
  d.files.put("DOOR.SYS", remoteDoorSys);
  std::vector<std::string> order;
  // The control file counts colours the PC way and the terminal the ANSI way: 14 is bright plus 6,
  // sent as 1;33, and 4 is red, sent as 41.
  startDoor(d, order, "BBSTYPE DOORSYS\r\nSTATFORE 14\r\nSTATBACK 4\r\n");
  // The RIP probe, its line end, the character-set probe's first question
  // (a serial line, unanswered), yellow on red for the status line, then the
  // report's green and the grey it ends in; at the end, the exit step gives
  // the terminal its own colours back.
  EXPECT_EQ(d.serial.sent, "\x1b[0;30m\r\n\x1b[!\r\n\x1b[6n\x1b[1;33m\x1b[41m\x1b[0;32m\x1b[0m\x1b[0m");
  // The door's record of the caller's colours must agree with the reset sent last: grey, 7, on
  // black, 0.
  EXPECT_EQ(d.ctx.term.remoteFore, 7);
  EXPECT_EQ(d.ctx.term.remoteBack, 0);
}

TEST(DoorStart, MissingControlFileEndsWith104AndTheDoorStepStillRuns) {
  TestDoor d;
  std::vector<std::string> order;
  d.ctx.args = {"1"};
  installExitStep(d.ctx.exit, [&order] { order.push_back("game"); });
  // The default ports are loaded before the control file is looked for, so that one call is logged
  // and no port is opened.
  EXPECT_EQ(runWithExitSteps(d.ctx.exit, [&ctx = d.ctx] { doorStart(ctx.starting, "BH.1"); }), 104);
  EXPECT_EQ(order, std::vector<std::string>{"game"});
  EXPECT_EQ(d.serial.callLog(), "commLoadDefaultPorts");
  // With no port to close, the visible cursor is the sign checked here that the door's exit step
  // ran.
  EXPECT_TRUE(d.console.cursorVisible());
}

TEST(DoorExit, RestoresTheVideoModeAndShowsTheCursor) {
  TestDoor d;
  d.ctx.door.localMode = true;
  d.ctx.start.savedVideoMode = 3;
  // Moves away from the saved mode 3 and hides the cursor, so that both checks below can only pass
  // if doorExit puts them back.
  d.console.setVideoMode(1);
  d.console.setCursorVisible(false);
  doorExit(d.ctx.starting);
  EXPECT_EQ(d.console.videoMode(), 3);
  EXPECT_TRUE(d.console.cursorVisible());
  EXPECT_TRUE(d.serial.calls.empty());
}

TEST(ClosePort, ExtendedFossilIsDrainedButNotReleased) {
  TestDoor d;
  d.ctx.door.comPort = 1;
  d.ctx.door.extendedFossil = true;
  // closePort acts only while this is set. The second call finds it cleared, which is why a single
  // drain is logged, and no commClose for an extended FOSSIL.
  d.ctx.start.portOpen = true;
  closePort(d.ctx.starting);
  closePort(d.ctx.starting);
  EXPECT_EQ(d.serial.callLog(), "commDrain");
}

}  // namespace
}  // namespace bh
