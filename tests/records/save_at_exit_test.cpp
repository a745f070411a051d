// The player's record saved among the exit steps, before the error log.
#include "records/save_at_exit.h"

#include <gtest/gtest.h>

#include "door/exit/exit_procedure.h"
#include "records/records_fixture.h"
#include "records/score_file.h"

namespace bh {
namespace {

using testing::RecordsDoor;
using testing::scoreBytes;

TEST(ExitProcedure, SavesTheLoadedRecordAtEveryEnd) {
  RecordsDoor d;
  d.files.put("BHScores.dat", scoreBytes("JOHN SMITH", 100, 4));
  installExitProcedure(d.ctx.dataFiles);
  installRecordSave(d.ctx.playerRecords);
  int code = d.run([](Context& ctx) {
    loadPlayerRecord(ctx.playerRecords);
    ctx.records.playerTotal += 52;
    ctx.records.playerGames += 1;
    endProgram(0);  // e.g. the carrier dropped at a prompt
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(d.scores(), scoreBytes("JOHN SMITH", 152, 5));
  EXPECT_FALSE(d.files.exists("BHOLT.ERR"));
}

TEST(ExitProcedure, ARecordNeverLoadedIsNotOverwritten) {
  RecordsDoor d;
  d.files.put("BHScores.dat", scoreBytes("JOHN SMITH", 100, 4));
  installExitProcedure(d.ctx.dataFiles);
  installRecordSave(d.ctx.playerRecords);
  EXPECT_EQ(d.run([](Context&) { endProgram(0); }), 0);  // before the record was read
  EXPECT_EQ(d.scores(), scoreBytes("JOHN SMITH", 100, 4));
}

TEST(ExitProcedure, AFailedSaveStillWritesTheLog) {
  RecordsDoor d;
  bool firstStepRan = false;
  installExitStep(d.ctx.exit, [&] { firstStepRan = true; });  // runs last, after the failed save
  installExitProcedure(d.ctx.dataFiles);
  installRecordSave(d.ctx.playerRecords);
  bool laterStepRan = false;
  installExitStep(d.ctx.exit, [&] { laterStepRan = true; });  // the door's step runs first
  int code = d.run([](Context& ctx) {
    ctx.records.recordLoaded = true;  // then the score file went away
  });
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(laterStepRan);
  EXPECT_TRUE(firstStepRan);
  EXPECT_EQ(d.row(1), "BHScores.Dat does not exist!  Exiting at Errorlevel 1!");
  EXPECT_TRUE(d.files.get("BHOLT.ERR").ends_with("Program Termination\r\nCarrier Lost\r\n"));
}

}  // namespace
}  // namespace bh
