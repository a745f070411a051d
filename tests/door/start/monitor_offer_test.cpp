#include "door/start/monitor_offer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "door/io/key_input.h"
#include "door/start/session_start_log.h"
#include "platform/monitor_server.h"
#include "support/scratch_folder.h"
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
    // The mode given, as on a command line: left to the link's default, it
    // would depend on what the test's own standard input is.
    d.ctx.link.telnetChosen = true;
    d.ctx.link.rlogin = c.rlogin;
    const monitor::NodeHello hello = nodeHello(d.ctx.door, d.ctx.link, d.ctx.keyWait);
    EXPECT_EQ(hello.player, c.player);
    EXPECT_EQ(hello.link, c.linkShown);
  }
}

// A door that found its node's monitor socket held by another door takes
// it on the key wait's next second once that door has ended.
TEST(MonitorOffer, ASocketHeldByAnotherDoorIsTakenOnceItsDoorHasEnded) {
  const ScratchFolder folder("offer");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  {
    TestDoor d;
    d.ctx.door.nodeNumber = 4;
    d.ctx.door.statusLineOn = false;
    d.ctx.door.minutesLeft = 60;
    d.ctx.keys.startHour = 10;
    d.ctx.keys.lastActivity = 10 * 60;
    auto other = std::make_unique<MonitorServer>(d.console, d.idle);
    ASSERT_FALSE(other->open("BHMON.4").has_value());
    MonitorServer own(d.console, d.idle);
    d.ctx.platform.monitor = &own;
    offerMonitor(d.ctx.platform.monitor, d.ctx.keyWait, d.ctx.exit, d.ctx.door, d.ctx.link);
    EXPECT_FALSE(own.listening());
    other.reset();  // the other door ends and takes its socket away
    d.idle.advanceClock(&d.clock);
    d.idle.onWait([&] {
      if (d.idle.waits() == 2) d.keyboard.push("k");
    });
    EXPECT_EQ(getKey(d.ctx.keyWait), 'k');
    EXPECT_TRUE(own.listening()) << "taken on the first second after the other door ended";
    const std::string log = d.log.files["BHOLT.LOG"];
    EXPECT_NE(log.find("no monitor socket: another door for this node is running in this folder"), std::string::npos)
        << log;
    EXPECT_NE(log.find("monitor socket BHMON.4 taken over"), std::string::npos) << log;
    d.ctx.platform.monitor = nullptr;
  }
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace bh
