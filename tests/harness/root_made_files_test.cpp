// A sysop who runs the program as root in the folder of the door's user (a
// first game to try it, the record commands from his own shell) leaves no
// file the door's user cannot write: each file made there is the folder's
// owner's. A command line the program refuses makes no file at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "harness/door_run.h"
#include "harness/monitor_run.h"
#include "support/door_texts.h"

namespace bh::harness {
namespace {

namespace fs = std::filesystem;

// The program, run in folder as user uid (its own copy, which every user may
// run), with no terminal and nothing on standard input; its exit code, or
// -1 when it did not end within the bound.
int runAs(const std::string& program, const std::string& folder, uid_t uid, const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (uid != 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(126);
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The entries of folder that are not owned by uid and its group.
std::string notOwnedBy(const std::string& folder, uid_t uid, gid_t gid) {
  std::string found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0 || st.st_uid != uid || st.st_gid != gid)
      found += entry.path().filename().string() + " ";
  }
  return found;
}

std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RootInTheDoorsFolder, EveryFileRootMakesIsTheFolderOwnersAndABadLineMakesNone) {
  if (::geteuid() != 0) GTEST_SKIP() << "running the program as root and as nobody needs root";
  const uid_t nobody = nobodyUid();
  struct stat nobodys {};
  char programDir[] = "/tmp/bh-program-XXXXXX";
  ASSERT_NE(::mkdtemp(programDir), nullptr);
  ::chmod(programDir, 0755);
  const std::string program = std::string(programDir) + "/brambleholt";
  fs::copy_file(doorProgram(), program);

  // A first game as root, in a folder of nobody's.
  DoorRun run({.args = {"1"},
               .link = CallerLink::socketPair,
               .files = {{"BH.1", "BBSTYPE DOOR32\r\n"},
                         {"DOOR32.SYS", "2\r\n0\r\n38400\r\nTest BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n1\r\n"}},
               .prepare = [&](const std::string& folder) {
                 for (const auto& entry : fs::directory_iterator(folder))
                   if (::lchown(entry.path().c_str(), nobody, nobody) != 0) ADD_FAILURE() << entry.path();
                 if (::chown(folder.c_str(), nobody, nobody) != 0) ADD_FAILURE() << "chown " << folder;
               }});
  ASSERT_TRUE(run.waitForCaller(titlePrompt)) << run.caller().dump(1, 24);
  run.hangUp();
  ASSERT_EQ(run.waitExit(), 0);
  const std::string folder = run.folder();
  ASSERT_EQ(::stat(folder.c_str(), &nobodys), 0);
  const gid_t group = nobodys.st_gid;
  ASSERT_TRUE(fs::exists(folder + "/BHScores.dat") && fs::exists(folder + "/BHOLT.LOG"));
  EXPECT_EQ(notOwnedBy(folder, nobody, group), "") << "after a first game as root";

  // The record commands as root, each of which writes; between them the
  // door's user writes the files they left (a reset, a new season).
  struct Step {
    std::vector<std::string> command;
    uid_t as;
  };
  const Step steps[] = {
      {{"-V"}, 0},
      {{"--check", "--repair", "--yes"}, 0},
      {{"--players"}, 0},
      {{"--reset=JOHN SMITH", "--yes"}, nobody},
      {{"--new-season", "--yes"}, 0},
      {{"--new-season", "--yes"}, nobody},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command.front() + (step.as == 0 ? " as root" : " as nobody"));
    const int code = runAs(program, folder, step.as, step.command);
    if (step.as != 0) {
      EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(notOwnedBy(folder, nobody, group), "");
  }

  // Lines the program refuses: nothing is made, nothing is changed.
  const std::vector<std::string> before = entries(folder);
  const std::vector<std::vector<std::string>> badLines = {
      {"--bogus"}, {"--remove"}, {"1", "--bogus"}, {"--new-season=now"}, {"--check", "--repair", "--yes", "--frob"}};
  for (const auto& line : badLines) {
    SCOPED_TRACE(line.back());
    EXPECT_EQ(runAs(program, folder, 0, line), 2);
    EXPECT_EQ(entries(folder), before);
  }
  fs::remove_all(programDir);
}

}  // namespace
}  // namespace bh::harness
