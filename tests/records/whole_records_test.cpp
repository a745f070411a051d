// A disk that fills up in the middle of a write never leaves part of a record
// in the shared files: the file keeps its whole records, the run ends with the
// run-time error of a failed write, says why, and leaves no lock behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "door/exit/exit_procedure.h"
#include "records/hall_of_kings.h"
#include "records/records_fixture.h"
#include "records/score_file.h"

namespace bh {
namespace {

using testing::hallBytes;
using testing::onRun;
using testing::RecordsDoor;
using testing::scoreBytes;

std::string screenText(const RecordsDoor& d) {
  std::string all;
  for (int row = 1; row <= 25; ++row) all += d.row(row) + "\n";
  return all;
}

TEST(WholeRecords, AWriteThatDoesNotFitIsTakenBackOff) {
  const std::string jane = scoreBytes("JANE DOE", 5, 1);
  const std::string kings = hallBytes("OLD KING", "300");
  struct Case {
    const char* what;
    std::string scores;  // "" with missingScores: no file
    bool missingScores;
    std::int64_t spaceLeft;
    std::function<void(Context&)> operation;
    std::string scoresAfter, hallAfter;
    const char* logged;  // the file the session log names
  };
  const Case cases[] = {
      {"a new caller's record, 22 bytes of room", jane, false, 22, onRun(prepareScoreFiles), jane, kings, "BHScores.dat"},
      {"over a damaged tail the file is cut to whole records", jane + "tail", false, 10, onRun(prepareScoreFiles), jane, kings,
       "BHScores.dat"},
      {"a new score file", "", true, 0, onRun(prepareScoreFiles), "", kings, "BHScores.dat"},
      {"a new King", scoreBytes("JOHN SMITH", 9800, 40), false, 46,
       onRun(enterHall), scoreBytes("JOHN SMITH", 9800, 40), kings, "HofK.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordsDoor d;
    if (!c.missingScores) d.files.put("BHScores.dat", c.scores);
    d.files.put("HofK.dat", kings);
    d.files.spaceLeft = c.spaceLeft;
    EXPECT_EQ(d.run([&](Context& ctx) {
      installExitProcedure(ctx.dataFiles);
      c.operation(ctx);
    }), 101);
    EXPECT_EQ(d.scores(), c.scoresAfter);
    EXPECT_EQ(d.hall(), c.hallAfter);
    EXPECT_FALSE(d.files.exists("BHScores.daX"));
    EXPECT_FALSE(d.files.exists("HofK.daX"));
    EXPECT_NE(screenText(d).find("I/O ERROR      :Disk write error"), std::string::npos) << screenText(d);
    const std::string log = d.log.files["BHOLT.LOG"];
    EXPECT_NE(log.find(std::string(c.logged) + ": I/O ERROR      :Disk write error (No space left on device)"),
              std::string::npos)
        << log;
  }
}

TEST(WholeRecords, ASaveInPlaceNeedsNoRoom) {
  RecordsDoor d;
  d.files.put("BHScores.dat", scoreBytes("JOHN SMITH", 70, 2));
  d.files.spaceLeft = 0;
  EXPECT_EQ(d.run([](Context& ctx) {
    loadPlayerRecord(ctx.playerRecords);
    ctx.records.playerTotal += 30;
    savePlayerRecord(ctx.playerRecords);
  }), 0);
  EXPECT_EQ(d.scores(), scoreBytes("JOHN SMITH", 100, 2));
}

}  // namespace
}  // namespace bh
