#include "door/start/monitor_offer.h"

#include <gtest/gtest.h>

#include "support/test_door.h"

namespace bh {
namespace {

// The monitor list names a node's player and link as the session log does:
// a door server's callers from two BBSes with the same name are told apart.
TEST(NodeHello, NamesThePlayerWithHisTagAndTheLinkWithItsMode) {
  struct Case {
    const char* first;
    const char* last;
    const char* tag;
    const char* link;
    bool rlogin;
    const char* player;
    const char* linkShown;
  } cases[] = {
      {"JOHN", "SMITH", "BBSONE", "stdio", true, "[BBSONE]JOHN SMITH", "stdio,rlogin"},
      {"JOHN", "SMITH", "", "fd:3", false, "JOHN SMITH", "fd:3"},
      {"SYSOP", "", "GUEST", "stdio", false, "[GUEST]SYSOP", "stdio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    TestDoor d;
    d.ctx.door.localMode = false;
    d.ctx.door.userFirstName = c.first;
    d.ctx.door.userLastName = c.last;
    d.ctx.door.callerTag = c.tag;
    d.ctx.link.link = c.link;
    d.ctx.link.rlogin = c.rlogin;
    const monitor::NodeHello hello = nodeHello(d.ctx);
    EXPECT_EQ(hello.player, c.player);
    EXPECT_EQ(hello.link, c.linkShown);
  }
}

}  // namespace
}  // namespace bh
