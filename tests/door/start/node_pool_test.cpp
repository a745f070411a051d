// --node=auto: the lowest node whose file no one holds the lock of.
#include "door/start/node_pool.h"

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "door/io/door_state.h"
#include "support/host_node.h"
#include "support/memory_files.h"
#include "support/scratch_folder.h"

namespace bh {
namespace {

TEST(NodePool, TakesTheLowestNodeNobodyHolds) {
  const ScratchFolder scratch("pool");
  const std::string dir = scratch.string();
  {
    // Each node of the test takes its lock on its own open file, as another
    // process would.
    HostNode a(dir, "A", ""), b(dir, "B", ""), c(dir, "C", ""), again(dir, "D", "");
    EXPECT_EQ(takePoolNode(a.ctx.files(), a.ctx.start), 1);
    EXPECT_EQ(takePoolNode(b.ctx.files(), b.ctx.start), 2);
    EXPECT_EQ(takePoolNode(c.ctx.files(), c.ctx.start), 3);
    b.ctx.start.nodeLock.reset();  // node 2 ends
    EXPECT_EQ(takePoolNode(again.ctx.files(), again.ctx.start), 2);
    EXPECT_TRUE(std::filesystem::exists(dir + "/BHNODE.2")) << "node files stay for the next door";
  }
}

// The reason a node file cannot be made is the one its lock attempt gives,
// whatever errno holds by the time the reason is written down.
TEST(NodePool, ANodeFileThatCannotBeMadeIsToldWithTheReasonItsAttemptGave) {
  struct Case {
    int reason, errnoLeft;
    const char* told;
  };
  const Case cases[] = {{EROFS, 0, "BHNODE.1 cannot be made: Read-only file system."},
                        {ENOSPC, EACCES, "BHNODE.1 cannot be made: No space left on device."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    struct UnwritablePool : MemoryFileSystem {
      const Case* row = nullptr;
      LockAttempt tryLockOwnFile(std::string_view) override {
        errno = row->errnoLeft;
        return LockAttempt{nullptr, false, row->reason};
      }
    } files;
    files.row = &c;
    StartState start;
    EXPECT_EQ(takePoolNode(files, start), 0);
    EXPECT_EQ(start.poolProblem, c.told);
  }
}

TEST(NodePool, NamingANodeAsWellIsRefused) {
  struct Case {
    const char* first;
    bool named;
  };
  const Case cases[] = {{"3", true}, {"/L", true}, {"/s", true}, {"abc", true},
                        {"/MX", false}, {"/B19200", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(nodeNamedAlso(c.first), c.named) << c.first;
}

}  // namespace
}  // namespace bh
