// The caller's terminal shows what the local screen shows: the bytes sent
// while the title (with the shipped picture) and the instruction pages wait
// for ENTER, fed to a terminal emulator, against the local console.
#include <gtest/gtest.h>

#include <string>

#include "door/io/colour_output.h"
#include "game/instructions.h"
#include "game/title_screen.h"
#include "harness/terminal_screen.h"
#include "platform/cp437.h"
#include "support/shipped_file.h"
#include "support/test_door.h"

namespace bh {
namespace {

// Turns a console colour into its ANSI number. The console has blue in bit 0 and red in bit 2,
// ANSI the other way round, so 1 becomes 4 and 6 becomes 3, while 0, 2, 5 and 7 stay.
constexpr int ansiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

::testing::AssertionResult callerSeesTheLocalScreen(const TextConsole& local, const std::string& sent) {
  harness::TerminalScreen caller(24, 80, harness::TerminalScreen::Charset::cp437);
  caller.feed(sent);
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= 80; ++column) {
      Cell l = local.cell(column, row);
      harness::ScreenCell c = caller.cell(column, row);
      // The bright bit is kept apart from the reordering: attribute 0x1E gives 3 + 8 = 11 on
      // background 4. The top bit of the attribute is not compared.
      int fore = ansiOrder[l.attr & 7] + (l.attr & 8);
      int back = ansiOrder[(l.attr >> 4) & 7];
      // A blank shows no foreground, so its colour may differ between the two screens.
      bool same = c.ch == cp437ToUnicode(l.ch) && c.back == back && (l.ch == ' ' || c.fore == fore);
      if (!same) {
        return ::testing::AssertionFailure() << "column " << column << " row " << row << ": local " << int(l.ch)
                                             << "/" << fore << " on " << back << ", caller U+" << std::hex
                                             << int(c.ch) << std::dec << "/" << c.fore << " on " << c.back << "\n"
                                             << caller.dump(row, row);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

struct CallerViewTest : ::testing::Test {
  TestDoor d;
  int waits = 0;
  CallerViewTest() {
    d.ctx.door.bbsName = "Thornfield";
    d.files.put("BHOLT.ANS", shippedFile("BHOLT.ANS"));
    doorClearScreen(d.ctx.screen);
    // Runs when the code asks for a key and none is there, which is when a page stands finished.
    // The bytes are never cleared, so each check replays the whole session from the first clear
    // screen; ENTER then lets the next page come.
    d.keyboard.onEmpty([this] {
      ++waits;
      EXPECT_TRUE(callerSeesTheLocalScreen(d.console, d.serial.sent)) << "wait " << waits;
      d.keyboard.push("\r");
    });
  }
};

TEST_F(CallerViewTest, TitleWithThePicture) {
  titleScreen(d.ctx.table);
  // The count also proves that the comparison ran at all.
  EXPECT_EQ(waits, 1);
}

TEST_F(CallerViewTest, InstructionPages) {
  showInstructions(d.ctx.table);
  EXPECT_EQ(waits, 3);
}

}  // namespace
}  // namespace bh
