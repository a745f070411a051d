/*
 * Checks the door's output functions, which send text and colour changes to the caller and mirror
 * them on the local console. The context remembers the remote and the local colours separately; a
 * change is compared with the remembered remote colours and sent as the shortest sequence that
 * gets there. One table of calls runs twice, once for a remote caller and once in local mode.
 * Further tests cover the local screen being off, raw ANSI passthrough, and a carrier lost while
 * writing, which ends the run through the exit steps.
 */
#include "door/io/colour_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/test_door.h"

namespace bh {
namespace {

struct Call {
  const char* name;
  // These seed the remembered remote colours, which decide what has to be sent.
  int fore, back;  // the remote colours before the call
  std::function<void(Screen&)> call;
  std::string bytes;  // what the caller receives
  int foreAfter, backAfter;
};

// A foreground runs from 0 to 31: 16 is blink, 8 is bold and the low three bits are the colour. So
// 30 is 16 + 8 + 6, sent as 1;5;33. Bold or blink can only be turned off by a reset, after which
// whatever should stay is sent again: from 16 on 4 to 8 gives 0;1;30;41. Plain grey on black needs
// the bare reset. A value out of range changes nothing, and with setColours one bad value rejects
// both. In the last row the cut at 255 falls between the backtick and its $, so no colour is set.
const Call calls[] = {
    {"fore to yellow", 7, 0, [](Screen& c) { setFore(c, 14); }, "\x1b[1;33m", 14, 0},
    {"fore to blinking yellow", 7, 0, [](Screen& c) { setFore(c, 30); }, "\x1b[1;5;33m", 30, 0},
    {"bold stays on between bold colours", 14, 0, [](Screen& c) { setFore(c, 12); }, "\x1b[31m", 12, 0},
    {"grey on blue from bold resets", 15, 1, [](Screen& c) { setFore(c, 7); }, "\x1b[0;37;44m", 7, 1},
    {"grey on blue from normal", 3, 1, [](Screen& c) { setFore(c, 7); }, "\x1b[37m", 7, 1},
    {"grey on black is a reset", 15, 0, [](Screen& c) { setFore(c, 7); }, "\x1b[0m", 7, 0},
    {"black", 7, 0, [](Screen& c) { setFore(c, 0); }, "\x1b[30m", 0, 0},
    {"blink added", 2, 0, [](Screen& c) { setFore(c, 16); }, "\x1b[5;30m", 16, 0},
    {"blink added to bold", 14, 0, [](Screen& c) { setFore(c, 24); }, "\x1b[5;30m", 24, 0},
    {"bold added to blink", 16, 0, [](Screen& c) { setFore(c, 24); }, "\x1b[1;30m", 24, 0},
    {"blink off keeps bold", 16, 4, [](Screen& c) { setFore(c, 8); }, "\x1b[0;1;30;41m", 8, 4},
    {"bold off keeps blink", 8, 0, [](Screen& c) { setFore(c, 16); }, "\x1b[0;5;30m", 16, 0},
    {"current fore", 14, 0, [](Screen& c) { setFore(c, 14); }, "", 14, 0},
    {"fore 32", 7, 0, [](Screen& c) { setFore(c, 32); }, "", 7, 0},
    {"fore -1", 7, 0, [](Screen& c) { setFore(c, -1); }, "", 7, 0},
    {"black back under grey resets", 7, 1, [](Screen& c) { setBack(c, 0); }, "\x1b[0m", 7, 0},
    {"black back under white", 15, 1, [](Screen& c) { setBack(c, 0); }, "\x1b[40m", 15, 0},
    {"blue back keeps bold", 14, 0, [](Screen& c) { setBack(c, 1); }, "\x1b[44m", 14, 1},
    {"current back", 7, 1, [](Screen& c) { setBack(c, 1); }, "", 7, 1},
    {"back 8", 7, 0, [](Screen& c) { setBack(c, 8); }, "", 7, 0},
    {"both to grey on black", 14, 1, [](Screen& c) { setColours(c, 7, 0); }, "\x1b[0m", 7, 0},
    {"both, only back differs", 7, 1, [](Screen& c) { setColours(c, 7, 0); }, "\x1b[0m", 7, 0},
    {"both, only fore differs", 14, 0, [](Screen& c) { setColours(c, 7, 0); }, "\x1b[0m", 7, 0},
    {"red on light grey", 7, 0, [](Screen& c) { setColours(c, 4, 7); }, "\x1b[31;47m", 4, 7},
    {"reset repeats a coloured back", 15, 0, [](Screen& c) { setColours(c, 7, 1); }, "\x1b[0;37;44m", 7, 1},
    {"reset leaves out a black back", 16, 1, [](Screen& c) { setColours(c, 15, 0); }, "\x1b[0;1;37m", 15, 0},
    {"both already current", 4, 7, [](Screen& c) { setColours(c, 4, 7); }, "", 4, 7},
    {"both, fore out of range", 7, 0, [](Screen& c) { setColours(c, 32, 1); }, "", 7, 0},
    {"both, back out of range", 7, 0, [](Screen& c) { setColours(c, 1, 8); }, "", 7, 0},
    {"goto, row first", 7, 0, [](Screen& c) { doorGoto(c, 80, 24); }, "\x1b[24;80f", 7, 0},
    {"goto 1,1", 7, 0, [](Screen& c) { doorGoto(c, 1, 1); }, "\x1b[1;1f", 7, 0},
    {"clear screen", 7, 0, [](Screen& c) { doorClearScreen(c); }, "\x1b[2J\x1b[H", 7, 0},
    {"clear to end of line", 7, 0, [](Screen& c) { doorClearEol(c); }, "\x1b[K", 7, 0},
    {"line", 7, 0, [](Screen& c) { doorWriteLine(c, "Hi"); }, "Hi\r\n", 7, 0},
    {"coded line", 7, 0, [](Screen& c) { codedWriteLine(c, "`$Press <ENTER> To Continue"); },
     "\x1b[1;33mPress <ENTER> To Continue\r\n", 14, 0},
    {"codes between pieces", 7, 0, [](Screen& c) { codedWrite(c, "a`%b`4c"); }, "a\x1b[1;37mb\x1b[0;31mc", 4, 0},
    {"unknown codes vanish", 7, 0, [](Screen& c) { codedWrite(c, "a``b`Zc`"); }, "abc", 7, 0},
    {"black and blinking yellow codes", 7, 0, [](Screen& c) { codedWrite(c, "`*x`+y"); },
     "\x1b[30mx\x1b[1;5;33my", 30, 0},
    {"coded text cut at 255", 7, 0, [](Screen& c) { codedWrite(c, std::string(254, 'x') + "`$yz"); },
     std::string(254, 'x'), 7, 0},
};

TEST(ColourOutput, CallerReceivesTheFewestBytes) {
  for (const auto& c : calls) {
    SCOPED_TRACE(c.name);
    // A new door for each row keeps colours and sent bytes of one call from leaking into the next.
    TestDoor d;
    TestDoor::remote(d);
    d.ctx.term.remoteFore = static_cast<std::uint8_t>(c.fore);
    d.ctx.term.remoteBack = static_cast<std::uint8_t>(c.back);
    c.call(d.ctx.screen);
    EXPECT_EQ(d.serial.sent, c.bytes);
    EXPECT_EQ(d.ctx.term.remoteFore, c.foreAfter);
    EXPECT_EQ(d.ctx.term.remoteBack, c.backAfter);
  }
}

// Runs the same table with no caller: the remembered remote colours must end up as they would
// remotely, though no byte is sent and the carrier is not looked at.
TEST(ColourOutput, LocalModeSendsNothingButFollowsTheColours) {
  for (const auto& c : calls) {
    SCOPED_TRACE(c.name);
    TestDoor d;
    d.ctx.door.localMode = true;
    d.ctx.term.remoteFore = static_cast<std::uint8_t>(c.fore);
    d.ctx.term.remoteBack = static_cast<std::uint8_t>(c.back);
    c.call(d.ctx.screen);
    EXPECT_EQ(d.serial.sent, "");
    EXPECT_EQ(d.serial.carrierChecks, 0);
    EXPECT_EQ(d.ctx.term.remoteFore, c.foreAfter);
    EXPECT_EQ(d.ctx.term.remoteBack, c.backAfter);
  }
}

TEST(ColourOutput, CarrierIsTestedBeforeEverySend) {
  TestDoor d;
  TestDoor::remote(d);
  codedWrite(d.ctx.screen, "`$Hi");  // an empty piece, the colour, the text
  EXPECT_EQ(d.serial.carrierChecks, 3);
  // A cursor move goes out as one piece, so it adds a single carrier check.
  doorGoto(d.ctx.screen, 2, 3);
  EXPECT_EQ(d.serial.carrierChecks, 4);
}

TEST(ColourOutput, LocalConsoleShowsTheTextInItsColours) {
  TestDoor d;
  TestDoor::remote(d);
  setBack(d.ctx.screen, 1);
  codedWriteLine(d.ctx.screen, "A`$B");
  codedWrite(d.ctx.screen, "`+C");
  // Grey on blue is 0x17. The $ code makes the foreground 14, hence 0x1E, and the + code makes it
  // 30, whose blink goes into the top bit: 0x9E.
  EXPECT_EQ(d.console.cell(1, 1), (Cell{'A', 0x17}));
  EXPECT_EQ(d.console.cell(2, 1), (Cell{'B', 0x1E}));
  EXPECT_EQ(d.console.cell(1, 2), (Cell{'C', 0x9E}));
  EXPECT_EQ(d.ctx.term.localForeNow, 30);
  EXPECT_EQ(d.ctx.term.localBackNow, 1);
}

TEST(ColourOutput, CurrentColourIsNotResentAfterTheConsoleChangedBehindIt) {
  TestDoor d;
  TestDoor::remote(d);
  setFore(d.ctx.screen, 14);
  d.serial.sent.clear();
  // Changes the console's attribute directly, bypassing the remembered colours. The next setFore
  // compares with those, finds 14 already current and touches neither the line nor the console.
  d.console.setTextAttr(0x02);
  setFore(d.ctx.screen, 14);
  EXPECT_EQ(d.serial.sent, "");
  EXPECT_EQ(d.console.textAttr(), 0x02);
}

TEST(ColourOutput, MonoConsoleRemembersColoursWithoutApplyingThem) {
  TestDoor d;
  d.ctx.door.colorOn = false;
  setColours(d.ctx.screen, 12, 4);
  // The attribute stays grey on black although 12 on 4 is remembered as the local colour.
  EXPECT_EQ(d.console.textAttr(), 0x07);
  EXPECT_EQ(d.ctx.term.localForeNow, 12);
  EXPECT_EQ(d.ctx.term.localBackNow, 4);
}

TEST(ColourOutput, LocalScreenOffMovesTheCursorWithoutDrawing) {
  TestDoor d;
  TestDoor::remote(d);
  d.ctx.door.localScreenOff = true;
  d.console.setWindow(1, 1, 80, 24);
  d.console.gotoXY(10, 3);
  doorWrite(d.ctx.screen, "Hello");
  // The cursor still advances by the text's length, from 10 to 15, so later positions agree with
  // what the caller sees.
  EXPECT_EQ(d.console.whereX(), 15);
  EXPECT_EQ(d.console.whereY(), 3);
  EXPECT_EQ(d.console.rowText(3), std::string(80, ' '));
  EXPECT_EQ(d.serial.sent, "Hello");

  // Five characters from column 78 would end at 83, past the window's 80 columns.
  d.console.gotoXY(78, 3);
  doorWrite(d.ctx.screen, "Hello");  // would leave the window: stays
  EXPECT_EQ(d.console.whereX(), 78);
  doorWriteLine(d.ctx.screen, "abc");
  EXPECT_EQ(d.console.whereX(), 1);
  EXPECT_EQ(d.console.whereY(), 4);

  setFore(d.ctx.screen, 12);  // the local colour is left alone
  EXPECT_EQ(d.console.textAttr(), 0x07);
}

TEST(ColourOutput, ClearScreenWithTheLocalScreenOffShowsTheNotice) {
  TestDoor d;
  d.ctx.door.localScreenOff = true;
  d.console.setWindow(1, 1, 80, 24);
  d.console.write("old text");
  doorClearScreen(d.ctx.screen);
  std::string title = "Brambleholt v1.13";
  // rowText counts from 0 while cell counts from 1, so offset 30 is column 31, where the next
  // check finds the B.
  EXPECT_EQ(d.console.rowText(10).substr(30, title.size()), title);
  EXPECT_EQ(d.console.cell(31, 10), (Cell{'B', 0x17}));
  EXPECT_EQ(d.console.rowText(12).substr(25, 29), "Local screen mode turned off.");
  // The whole screen takes grey on blue, not just the notice, and the old text at the top left is
  // gone.
  EXPECT_EQ(d.console.cell(1, 1), (Cell{' ', 0x17}));
  EXPECT_EQ(d.console.whereX(), 1);
  EXPECT_EQ(d.console.whereY(), 1);
}

TEST(ColourOutput, ClearToEndOfLineClearsLocallyEvenWithTheScreenOff) {
  TestDoor d;
  d.console.write("abcdef");
  d.ctx.door.localScreenOff = true;
  d.console.gotoXY(3, 1);
  doorClearEol(d.ctx.screen);
  EXPECT_EQ(d.console.rowText(1).substr(0, 6), "ab    ");
}

TEST(ColourOutput, PassthroughRendersAnsiLocallyAndSendsItRaw) {
  TestDoor d;
  TestDoor::remote(d);
  // In this mode the text's own escape sequences must reach the caller unchanged, while the local
  // console interprets them rather than showing them as characters.
  d.ctx.term.ansiPassthrough = true;
  doorWriteLine(d.ctx.screen, "\x1b[1;33mX");
  EXPECT_EQ(d.serial.sent, "\x1b[1;33mX\r\n");
  EXPECT_EQ(d.console.cell(1, 1), (Cell{'X', 0x0E}));
  EXPECT_EQ(d.console.whereY(), 2);
}

TEST(ColourOutput, LostCarrierEndsTheProgramWithCodeZeroAndSendsNothing) {
  TestDoor d;
  TestDoor::remote(d);
  d.serial.carrier = false;
  // The first write finds the carrier gone and ends the run from inside the call, so the second is
  // not reached. runWithExitSteps turns that ending into the exit code.
  int code = runWithExitSteps(d.ctx.exit, [&c = d.ctx] {
    codedWriteLine(c.screen, "`$never sent");
    doorWrite(c.screen, "not reached");
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(d.serial.sent, "");
  EXPECT_EQ(d.console.rowText(2).substr(0, 34), "Carrier Dropped, returning to BBS.");
  EXPECT_EQ(d.ctx.sessionLog.endReason, EndReason::hangUp);
  EXPECT_EQ(d.console.whereY(), 3);
  // The text that could not be sent is not drawn locally either, so row 1 stays blank above the
  // notice.
  EXPECT_EQ(d.console.rowText(1), std::string(80, ' '));
}

TEST(ColourOutput, OutputDuringTheExitStepsDoesNotCutThemShort) {
  TestDoor d;
  TestDoor::remote(d);
  bool saved = false;
  installExitStep(d.ctx.exit, [&] { saved = true; });
  // This step writes while the run is already ending for lost carrier. If output then ended the
  // run again, the steps still to come would be skipped.
  installExitStep(d.ctx.exit, [&c = d.ctx] {
    doorWriteLine(c.screen, "Returning you to the BBS");
    setFore(c.screen, 12);
  });
  d.serial.dropCarrierAfterSends = 2;
  int code = runWithExitSteps(d.ctx.exit, [&c = d.ctx] {
    doorWrite(c.screen, "ab");
    doorWrite(c.screen, "cd");
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(saved);
  // Neither "cd" nor the exit step's line goes out once the carrier is lost.
  EXPECT_EQ(d.serial.sent, "ab");
  // The exit step ran to its end: its colour is remembered though nothing was sent.
  EXPECT_EQ(d.ctx.term.remoteFore, 12);
}

}  // namespace
}  // namespace bh
