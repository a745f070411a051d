/*
 * Checks that checkOpenResult returns quietly after a good open, and after a failed one prints two
 * messages and ends the run.
 */
#include <gtest/gtest.h>

#include "door/exit/data_files.h"
#include "records/records_fixture.h"

namespace bh {
namespace {

using testing::RecordsDoor;

TEST(CheckOpenResult, ASuccessfulOpenGoesOn) {
  RecordsDoor d;
  EXPECT_EQ(d.run([](Context& ctx) { checkOpenResult(ctx.screen, "BH.1", true); }), 0);
  EXPECT_EQ(d.row(1), "");
}

TEST(CheckOpenResult, AFailedOpenReportsInWhiteAndEndsWithCodeEleven) {
  RecordsDoor d;
  EXPECT_EQ(d.run([](Context& ctx) { checkOpenResult(ctx.screen, "BH.1", false); }), 11);
  EXPECT_EQ(d.row(1), "\xFE Error: Opening BH.1 file... Please notify Sysop.");
  EXPECT_EQ(d.row(2), "");
  EXPECT_EQ(d.row(3), " \xFE" "Error: Opening BH.1 -- Exiting at Errorlevel 11");
  // The mask drops the background and blink bits, leaving the foreground; 15 is bright white.
  EXPECT_EQ(d.console.cell(1, 1).attr & 0x0F, 15);
  EXPECT_EQ(d.console.cell(2, 3).attr & 0x0F, 15);
}

}  // namespace
}  // namespace bh
