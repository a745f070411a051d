// Nodes saving into one folder while others are killed outright (SIGKILL) at
// moments nobody chooses: whatever a killed node was doing, the score file
// stays whole records, no player is listed twice, no total goes down, and
// the next door starts and saves.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "records/hall_of_kings.h"
#include "records/records_fixture.h"
#include "records/score_file.h"
#include "support/file_bytes.h"
#include "support/host_node.h"
#include "support/scratch_folder.h"

namespace bh {
namespace {

constexpr int playerCount = 10;  // names the nodes play under; half are new to the file
constexpr int nodesAtOnce = 4;
constexpr int kills = 10;
constexpr int maxRounds = 30;    // a node not killed ends by itself after this many games
constexpr int points = 7;

std::string playerName(int i) { return std::string(1, static_cast<char>('A' + i)); }

// A node's life: games under random names, one byte on its pipe after each.
pid_t startNode(const std::string& dir, unsigned seed, int progress) {
  return forkNode([&] {
    std::mt19937 random(seed);
    for (int round = 0; round < maxRounds; ++round) {
      HostNode node(dir, "PLAYER", playerName(static_cast<int>(random() % playerCount)));
      const int code = runWithExitSteps(node.ctx.exit, [&ctx = node.ctx] {
        prepareScoreFiles(ctx.playerRecords);
        loadPlayerRecord(ctx.playerRecords);
        ctx.records.playerTotal += points;
        ctx.records.playerGames += 1;
        savePlayerRecord(ctx.playerRecords);
      });
      if (code != 0 || ::write(progress, "g", 1) != 1) return 1;
    }
    return 0;
  });
}

std::map<std::string, std::int32_t> totalsIn(const std::string& file, bool& whole, bool& unique) {
  std::map<std::string, std::int32_t> totals;
  whole = file.size() % scoreRecordSize == 0;
  unique = true;
  for (std::size_t at = 0; at + scoreRecordSize <= file.size(); at += scoreRecordSize) {
    const ScoreRecord r = decodeScoreRecord(reinterpret_cast<const std::uint8_t*>(file.data() + at));
    unique = unique && !totals.count(r.playerName);
    totals[r.playerName] = r.totalPoints;
  }
  return totals;
}

TEST(CrashConsistency, KilledNodesLeaveTheScoreFileWholeAndNoTotalLower) {
  const ScratchFolder scratch("crash");
  const std::string dir = scratch.string();
  const std::string scores = dir + "/BHScores.dat";
  {
    std::string file;
    for (int i = 0; i < playerCount / 2; ++i)
      file += testing::scoreBytes("PLAYER " + playerName(i), 1000 * (i + 1), 10);
    std::ofstream(scores, std::ios::binary) << file;
    std::ofstream(dir + "/HofK.dat", std::ios::binary) << std::string(hallRecordSize, '\0');
  }
  bool whole = false, unique = false;
  std::map<std::string, std::int32_t> lowest = totalsIn(fileBytes(scores), whole, unique);

  struct Node {
    pid_t pid;
    int progress;  // read end of its pipe
    int killAfter;  // games, then SIGKILL
    int games = 0;
  };
  std::mt19937 random(20261224);
  std::vector<Node> running;
  unsigned seeds = 1;
  auto start = [&] {
    int p[2];
    if (::pipe(p) != 0) return;
    const pid_t pid = startNode(dir, seeds++, p[1]);
    ::close(p[1]);
    running.push_back(Node{pid, p[0], static_cast<int>(1 + random() % 8)});
  };
  for (int i = 0; i < nodesAtOnce; ++i) start();

  int killed = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!running.empty() && std::chrono::steady_clock::now() < until) {
    std::vector<pollfd> fds;
    for (const Node& n : running) fds.push_back({n.progress, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), 1000) <= 0) continue;
    for (std::size_t i = running.size(); i-- > 0;) {
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      Node& n = running[i];
      char c;
      const bool played = ::read(n.progress, &c, 1) == 1;
      if (played) ++n.games;
      const bool killNow = played && killed < kills && n.games >= n.killAfter;
      if (played && !killNow) continue;
      if (killNow) {
        // Somewhere in its next game: loading, under a lock, mid-write.
        ::kill(n.pid, SIGKILL);
        ++killed;
      }
      int status = 0;
      ::waitpid(n.pid, &status, 0);
      EXPECT_TRUE(killNow || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "a node failed by itself";
      ::close(n.progress);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      if (killed < kills || killNow) start();
    }
  }
  for (const Node& n : running) {
    ::kill(n.pid, SIGKILL);
    ::waitpid(n.pid, nullptr, 0);
  }
  EXPECT_TRUE(running.empty()) << "nodes still running at the bound";
  EXPECT_EQ(killed, kills);

  const std::map<std::string, std::int32_t> after = totalsIn(fileBytes(scores), whole, unique);
  EXPECT_TRUE(whole) << "the file is not whole records";
  EXPECT_TRUE(unique) << "a player is listed twice";
  for (const auto& [name, total] : lowest) {
    ASSERT_TRUE(after.count(name)) << name << " is gone";
    EXPECT_GE(after.at(name), total) << name;
  }

  // The next door: its start-up breaks any lock a killed node left, and saves.
  HostNode next(dir, "PLAYER", "NEXT");
  EXPECT_EQ(runWithExitSteps(next.ctx.exit, [&ctx = next.ctx] {
    prepareScoreFiles(ctx.playerRecords);
    loadPlayerRecord(ctx.playerRecords);
    ctx.records.playerTotal += points;
    savePlayerRecord(ctx.playerRecords);
  }), 0);
  const std::map<std::string, std::int32_t> last = totalsIn(fileBytes(scores), whole, unique);
  EXPECT_TRUE(whole && unique);
  EXPECT_EQ(last.count("PLAYER NEXT") ? last.at("PLAYER NEXT") : -1, points);
}

}  // namespace
}  // namespace bh
