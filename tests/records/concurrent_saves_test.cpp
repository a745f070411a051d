// Several nodes, each a process, starting together in an empty directory and
// saving at once: every point reaches the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "door/run/program_exit.h"
#include "platform/files.h"
#include "records/hall_of_kings.h"
#include "records/record_file.h"
#include "records/records_state.h"
#include "records/score_file.h"
#include "support/host_node.h"
#include "support/scratch_folder.h"

namespace bh {
namespace {

constexpr int nodes = 8;
constexpr int roundsPerNode = 25;
constexpr int pointsPerRound = 3;

// One game's worth on the player's record, as the game does it: load, add, save.
bool playRound(HostNode& n) {
  return runWithExitSteps(n.ctx.exit, [&ctx = n.ctx] {
           loadPlayerRecord(ctx.playerRecords);
           ctx.records.playerTotal += pointsPerRound;
           ctx.records.playerGames += 1;
           savePlayerRecord(ctx.playerRecords);
         }) == 0;
}

TEST(ConcurrentSaves, NodesStartingTogetherLoseNoUpdate) {
  const ScratchFolder scratch("nodes");
  const std::string dir = scratch.string();
  int start[2];
  ASSERT_EQ(::pipe(start), 0);

  std::vector<pid_t> children;
  for (int i = 0; i < nodes; ++i) {
    children.push_back(forkNode([&, i] {
      ::close(start[1]);
      char c;
      if (::read(start[0], &c, 1) != 0) return 9;  // wait for the start: the parent closes the pipe
      HostNode own(dir, "Node", std::to_string(i));
      HostNode shared(dir, "Shared", "Player");
      if (runWithExitSteps(own.ctx.exit, [&] { prepareScoreFiles(own.ctx.playerRecords); }) != 0) return 1;
      if (runWithExitSteps(shared.ctx.exit, [&] { prepareScoreFiles(shared.ctx.playerRecords); }) != 0) return 1;
      for (int r = 0; r < roundsPerNode; ++r) {
        if (!playRound(own) || !playRound(shared)) return 2;
      }
      return 0;
    }));
  }
  ::close(start[0]);
  ::close(start[1]);
  for (pid_t pid : children) EXPECT_EQ(waitNode(pid), 0);

  HostFileSystem files(dir);
  auto file = files.open("BHScores.dat", OpenMode::readOnly).file;
  ASSERT_NE(file, nullptr);
  std::map<std::string, std::pair<int, int>> records;
  int count = 0;
  forEachRecord(*file, scoreRecordSize, [&](std::int64_t, const std::uint8_t* b) {
    ScoreRecord r = decodeScoreRecord(b);
    records[r.playerName] = {r.totalPoints, r.gamesPlayed};
    ++count;
    return true;
  });
  EXPECT_EQ(count, nodes + 1);  // nobody created the file anew over another's records
  for (int i = 0; i < nodes; ++i) {
    auto want = std::make_pair(roundsPerNode * pointsPerRound, roundsPerNode);
    EXPECT_EQ(records["NODE " + std::to_string(i)], want) << i;
  }
  auto sharedWant = std::make_pair(nodes * roundsPerNode * pointsPerRound, nodes * roundsPerNode);
  EXPECT_EQ(records["SHARED PLAYER"], sharedWant);
  EXPECT_EQ(files.readAll("HofK.dat").value_or("?"), std::string(hallRecordSize, '\0'));
  EXPECT_FALSE(files.exists("BHScores.daX"));
}

}  // namespace
}  // namespace bh
