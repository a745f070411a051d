// The sysop's commands run while 16 doors, each a process, save into the
// same folder: every point the doors score reaches the file, every change
// the commands make is there, and no record is torn.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "door/run/program_exit.h"
#include "maintenance/record_commands.h"
#include "maintenance/tool_run.h"
#include "records/hall_of_kings.h"
#include "records/record_file.h"
#include "records/records_state.h"
#include "records/score_file.h"
#include "support/fake_sysop_terminal.h"
#include "support/host_node.h"
#include "support/scratch_folder.h"

namespace bh {
namespace {

// Runs real processes against one scratch folder: each forked door loads, adds to and saves its
// own record in a loop, while the parent runs merge, rename, reset and list commands on records no
// door plays. A pipe holds the doors back until the parent has forked them all. Once the children
// have exited, the parent reads the score file record by record and compares it with totals worked
// out from the constants.
constexpr int doors = 16;
constexpr int gamesPerDoor = 60;
constexpr int pointsPerGame = 3;
// Players nobody plays: the commands work on these, four at a time.
constexpr int spareGroups = 8;

std::string spare(int i) { return "SPARE " + std::to_string(i); }

int command(HostNode& sysop, const std::vector<std::string>& args) {
  FakeSysopTerminal terminal;
  const RecordCommand c = parseRecordCommand(args);
  ToolRun run{sysop.ctx.dataFiles, sysop.ctx.records, terminal, false};
  return runRecordCommand(run, c).code;
}

TEST(CommandsRace, SixteenSavingDoorsLoseNothing) {
  const ScratchFolder scratch("race");
  const std::string dir = scratch.string();
  {
    std::string spares;
    for (int i = 0; i < 4 * spareGroups; ++i) {
      auto r = encodeScoreRecord(ScoreRecord{spare(i), 10, 1});
      spares.append(r.begin(), r.end());
    }
    HostFileSystem files(dir);
    ASSERT_TRUE(files.writeAll("BHScores.dat", spares));
    ASSERT_TRUE(files.writeAll("HofK.dat", std::string(hallRecordSize, '\0')));
  }
  // Nothing is written to this pipe. A read returns 0 only when every write end is closed, so each
  // child closes its own copy before reading and the parent closes its copy after the last fork;
  // one copy left open would block the doors for good.
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < doors; ++i) {
    children.push_back(forkNode([&, i] {
      ::close(start[1]);
      char c;
      if (::read(start[0], &c, 1) != 0) return 9;
      HostNode door(dir, "Door", std::to_string(i));
      if (runWithExitSteps(door.ctx.exit, [&] { prepareScoreFiles(door.ctx.playerRecords); }) != 0) return 1;
      for (int r = 0; r < gamesPerDoor; ++r) {
        // Exit code 2 means a game failed to load or save, 1 that the preparation failed, 9 that
        // the read did not end in end-of-file.
        const int code = runWithExitSteps(door.ctx.exit, [&ctx = door.ctx] {
          loadPlayerRecord(ctx.playerRecords);
          ctx.records.playerTotal += pointsPerGame;
          ctx.records.playerGames += 1;
          savePlayerRecord(ctx.playerRecords);
        });
        if (code != 0) return 2;
      }
      return 0;
    }));
  }
  ::close(start[0]);
  ::close(start[1]);

  // The sysop works on the spares while the doors play.
  HostNode sysop(dir, "", "");
  sysop.ctx.door.localMode = true;
  for (int g = 0; g < spareGroups; ++g) {
    const int a = 4 * g;
    EXPECT_EQ(command(sysop, {"--merge=" + spare(a + 1) + "," + spare(a)}), 0);
    EXPECT_EQ(command(sysop, {"--rename=" + spare(a + 2) + ",RENAMED " + std::to_string(a + 2)}), 0);
    EXPECT_EQ(command(sysop, {"--reset=" + spare(a + 3)}), 0);
    EXPECT_EQ(command(sysop, {"--players"}), 0);
  }
  for (pid_t pid : children) EXPECT_EQ(waitNode(pid), 0);

  HostFileSystem files(dir);
  const auto file = files.open("BHScores.dat", OpenMode::readOnly).file;
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size() % static_cast<std::int64_t>(scoreRecordSize), 0);
  std::map<std::string, std::pair<int, int>> records;
  forEachRecord(*file, scoreRecordSize, [&](std::int64_t, const std::uint8_t* b) {
    const ScoreRecord r = decodeScoreRecord(b);
    // emplace keeps the first entry and returns false for a name already met, so a duplicate
    // record fails here.
    EXPECT_TRUE(records.emplace(r.playerName, std::make_pair(r.totalPoints, int{r.gamesPlayed})).second)
        << r.playerName << " is there twice";
    return true;
  });
  // A merge leaves three of each four spares: 16 + 3 * 8 = 40 records. The size is taken before
  // the lookups below, because operator[] adds an entry for a missing name.
  EXPECT_EQ(records.size(), static_cast<std::size_t>(doors + 3 * spareGroups));
  for (int i = 0; i < doors; ++i)
    EXPECT_EQ(records["DOOR " + std::to_string(i)], std::make_pair(gamesPerDoor * pointsPerGame, gamesPerDoor)) << i;
  for (int g = 0; g < spareGroups; ++g) {
    const int a = 4 * g;
    // The merge adds both figures: 10 + 10 points, 1 + 1 games.
    EXPECT_EQ(records[spare(a)], std::make_pair(20, 2));
    EXPECT_EQ(records.count(spare(a + 1)), 0u);
    EXPECT_EQ(records["RENAMED " + std::to_string(a + 2)], std::make_pair(10, 1));
    EXPECT_EQ(records[spare(a + 3)], std::make_pair(0, 0));
  }
  EXPECT_EQ(command(sysop, {"--check"}), 0);
}

}  // namespace
}  // namespace bh
