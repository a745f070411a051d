#include "platform/host_log_file.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/tmpfs_folder.h"

namespace bh {
namespace {

namespace fs = std::filesystem;

class HostLogFileTest : public ::testing::Test {
 protected:
  std::string read(const std::string& path) { return fileBytes(path); }
  // Runs body in a child process and returns its exit status.
  static int inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ScratchFolder scratch{"log"};
  const std::string root = scratch.string();
};

// Lines of many processes at once, some longer than a pipe's atomic size:
// every line arrives whole, none is lost.
TEST_F(HostLogFileTest, LinesOfConcurrentNodesNeverMix) {
  const std::string path = root + "/BHOLT.LOG";
  constexpr int nodes = 8, linesEach = 200;
  std::vector<pid_t> children;
  for (int node = 0; node < nodes; ++node) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < linesEach; ++i) {
        const std::string line =
            "node " + std::to_string(node) + " line " + std::to_string(i) + " " +
            std::string(static_cast<std::size_t>(1 + (i * 37) % 6000), static_cast<char>('a' + node)) + "\n";
        if (!appendInOneWrite(path, line)) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream in(read(path));
  std::set<std::pair<int, int>> seen;
  for (std::string line; std::getline(in, line);) {
    int node = -1, i = -1;
    char fill[2] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "node %d line %d %1c", &node, &i, fill), 3) << line.substr(0, 80);
    const std::string expected = "node " + std::to_string(node) + " line " + std::to_string(i) + " " +
                                 std::string(static_cast<std::size_t>(1 + (i * 37) % 6000),
                                             static_cast<char>('a' + node));
    ASSERT_EQ(line, expected) << "a line was broken into by another";
    EXPECT_TRUE(seen.insert({node, i}).second);
  }
  for (int node = 0; node < nodes; ++node)
    for (int i = 0; i < linesEach; ++i) EXPECT_TRUE(seen.count({node, i})) << node << " " << i;
}

// Where the line cannot go, the write reports it and returns at once. A
// symbolic link at the name is not followed, whether its target is there
// or not: the target is neither written nor made.
TEST_F(HostLogFileTest, UnwritablePlacesLoseTheLineWithoutWaiting) {
  const std::string fifo = root + "/fifo.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  fs::create_directory(root + "/folder.log");
  { std::ofstream(root + "/target") << "kept\n"; }
  fs::create_symlink(root + "/target", root + "/linked.log");
  fs::create_symlink(root + "/made", root + "/dangling.log");
  const std::string cases[] = {root + "/missing/BHOLT.LOG", fifo, root + "/folder.log", root + "/linked.log",
                               root + "/dangling.log"};
  for (const auto& path : cases) EXPECT_FALSE(appendInOneWrite(path, "x\n")) << path;
  EXPECT_EQ(read(root + "/target"), "kept\n");
  EXPECT_FALSE(fs::exists(root + "/made"));
}

TEST_F(HostLogFileTest, AReadOnlyFolderLosesTheLine) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root to become user nobody";
  ::chmod(root.c_str(), 0755);
  const std::string path = root + "/BHOLT.LOG";
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  EXPECT_EQ(inChild([&] {
              if (::setgid(gid) != 0 || ::setuid(uid) != 0) return 2;
              return appendInOneWrite(path, "x\n") ? 1 : 0;
            }),
            0);
  EXPECT_FALSE(fs::exists(path));
}

// A line that does not fit goes in not at all, and the next that fits the
// free bytes of the file's last page follows the lines before it.
TEST(HostLogFile, AFullDiskLosesTheLineWholeAndTheNextLineFitsAgain) {
  TmpfsFolder disk(64);
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::string path = disk.path() + "/BHOLT.LOG";
  ASSERT_TRUE(appendInOneWrite(path, "first\n"));
  TmpfsFolder::fill(disk.path());
  const WriteResult lost = appendInOneWrite(path, std::string(8192, 'x') + "\n");
  EXPECT_FALSE(lost);
  EXPECT_EQ(lost.error, ENOSPC);
  EXPECT_TRUE(appendInOneWrite(path, "after\n"));
  EXPECT_EQ(fileBytes(path), "first\nafter\n");
}

}  // namespace
}  // namespace bh
