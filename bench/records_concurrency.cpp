// 32 nodes, each a process, load, add points and save 200 times, to their
// own record and to one shared record, in one directory. Run once with the
// kernel lock and once with the lock file alone; prints operations per second
// and how many points each run lost.
//   bench_records_concurrency [nodes] [rounds]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "context.h"
#include "door/run/program_exit.h"
#include "platform/host_files.h"
#include "platform/system_clock.h"
#include "platform/text_console.h"
#include "records/record_file.h"
#include "records/records_state.h"
#include "records/score_file.h"
#include "bench/machine_load.h"

namespace {

using namespace bh;

// Used both to add points and to work out the expected totals, so the two can't drift apart: 200
// rounds should leave 1400 points per node.
constexpr int pointsPerGame = 7;

// The lock protocol without the kernel lock: the lock file alone.
class LockFileOnly : public HostFileSystem {
 public:
  using HostFileSystem::HostFileSystem;
  // The qualified call skips HostFileSystem's own override and runs the base class's code. Both
  // lock methods need this, or one of them would still lock the HostFileSystem way.
  std::unique_ptr<FileLock> lockExclusive(std::string_view name) override {
    return FileSystem::lockExclusive(name);
  }
  LockAttempt tryLockExclusive(std::string_view name) override { return FileSystem::tryLockExclusive(name); }
};

// The context keeps plain pointers to this object's console and clock, so a Node must stay where
// it was built. The file system is borrowed and must outlive it.
struct Node {
  TextConsole console;
  SystemClock clock;
  Context ctx;
  Node(FileSystem& files, const std::string& first, const std::string& last) {
    ctx.platform.console = &console;
    ctx.platform.clock = &clock;
    ctx.platform.files = &files;
    ctx.door.userFirstName = first;
    ctx.door.userLastName = last;
  }
};

bool playRound(Node& n) {
  // Loading and saving are separate steps, so on the shared record another node can write between
  // them. That gap is what the lost-points figure tests.
  return runWithExitSteps(n.ctx.exit, [&ctx = n.ctx] {
           loadPlayerRecord(ctx.playerRecords);
           ctx.records.playerTotal += pointsPerGame;
           ctx.records.playerGames += 1;
           savePlayerRecord(ctx.playerRecords);
         }) == 0;
}

// The result becomes the child's exit status: 1 when preparing the files failed, 2 when a round
// did, 0 when all rounds ran.
int runNode(FileSystem& files, int index, int rounds) {
  Node own(files, "Node", std::to_string(index));
  Node shared(files, "Shared", "Player");
  if (runWithExitSteps(own.ctx.exit, [&] { prepareScoreFiles(own.ctx.playerRecords); }) != 0) return 1;
  // All nodes prepare the same shared player at about the same time, so a duplicate record would
  // show in the record count.
  if (runWithExitSteps(shared.ctx.exit, [&] { prepareScoreFiles(shared.ctx.playerRecords); }) != 0) return 1;
  for (int r = 0; r < rounds; ++r) {
    if (!playRound(own) || !playRound(shared)) return 2;
  }
  return 0;
}

void runMode(const char* label, bool kernelLock, int nodes, int rounds) {
  // mkdtemp writes the real name over the X's, so this must be a writable array.
  char tmpl[] = "/tmp/bh-bench-nodes-XXXXXX";
  if (!::mkdtemp(tmpl)) return;
  std::string dir = tmpl;
  int start[2];
  if (::pipe(start) != 0) return;
  std::vector<pid_t> children;
  for (int i = 0; i < nodes; ++i) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(start[1]);
      char c;
      // The pipe is a starting gate. No byte is ever sent: read returns 0 only once every copy of
      // the write end is closed, which is why the child first closes its own. The _exit below
      // keeps the child from printing output still buffered from the parent.
      if (::read(start[0], &c, 1) != 0) ::_exit(9);
      HostFileSystem host(dir);
      LockFileOnly plain(dir);
      FileSystem& files = kernelLock ? static_cast<FileSystem&>(host) : plain;
      ::_exit(runNode(files, i, rounds));
    }
    children.push_back(pid);
  }
  // Taken just before the gate opens, so forking isn't timed but each node's file preparation is.
  auto began = std::chrono::steady_clock::now();
  ::close(start[0]);
  ::close(start[1]);
  int failedNodes = 0;
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal counts as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedNodes;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

  HostFileSystem files(dir);
  std::map<std::string, std::int64_t> totals;
  std::int64_t records = 0;
  if (auto file = files.open("BHScores.dat", OpenMode::readOnly)) {
    forEachRecord(*file, scoreRecordSize, [&](std::int64_t, const std::uint8_t* b) {
      ScoreRecord r = decodeScoreRecord(b);
      // Adding up means a player stored twice loses no points here; the record count shows the
      // duplicate instead.
      totals[r.playerName] += r.totalPoints;
      ++records;
      return true;
    });
  }
  std::int64_t perNode = std::int64_t{rounds} * pointsPerGame;
  std::int64_t lostOwn = 0;
  // A missing name reads as 0, so all its points count as lost.
  for (int i = 0; i < nodes; ++i) lostOwn += perNode - totals["NODE " + std::to_string(i)];
  std::int64_t lostShared = perNode * nodes - totals["SHARED PLAYER"];
  // Each round is two locked operations (load, save) on each of two records.
  double ops = 4.0 * nodes * rounds;
  // One record per node plus the shared one are wanted: 33 for 32 nodes.
  std::printf("%-16s %2d nodes x %d rounds: %7.2f s, %8.0f ops/s, records %lld (want %d), "
              "points lost: own %lld of %lld, shared %lld of %lld, nodes failed %d  (%s)\n",
              label, nodes, rounds, seconds, ops / seconds, static_cast<long long>(records), nodes + 1,
              static_cast<long long>(lostOwn), static_cast<long long>(perNode * nodes),
              static_cast<long long>(lostShared), static_cast<long long>(perNode * nodes), failedNodes,
              bh::bench::machineLoad().c_str());
  std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  int nodes = argc > 1 ? std::atoi(argv[1]) : 32;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
  // atoi gives 0 for text that isn't a number, so the lower bounds refuse that as well.
  if (nodes < 1 || nodes > 256 || rounds < 1 || rounds > 100000) {
    std::fprintf(stderr, "usage: bench_records_concurrency [nodes 1-256] [rounds 1-100000]\n");
    return 2;
  }
  runMode("kernel lock", true, nodes, rounds);
  runMode("lock file alone", false, nodes, rounds);
  return 0;
}
