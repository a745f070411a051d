/*
 * Checks how logEvent turns an event into one appended line. Clock, node, path and off switch come
 * from the context at each call, so the tests change them between events. The log is held in
 * memory, by path.
 */
#include "door/env/session_log.h"

#include <gtest/gtest.h>

#include "support/test_door.h"

namespace bh {
namespace {

TEST(SessionLogTest, EachEventIsOneStampedLineWithTheNode) {
  TestDoor d;
  d.clock.setDate(2026, 3, 7);
  d.clock.set(9, 5, 4);
  d.ctx.sessionLog.node = "3";
  logEvent(d.ctx, "start");
  d.clock.set(23, 59, 59);
  logEvent(d.ctx, "end: quit");
  EXPECT_EQ(d.log.files["BHOLT.LOG"],
            "2026-03-07 09:05:04 node 3 start\n"
            "2026-03-07 23:59:59 node 3 end: quit\n");
}

TEST(SessionLogTest, ControlCharactersCannotSplitOrForgeALine) {
  TestDoor d;
  d.ctx.sessionLog.node = "1\n2";
  // Each control byte becomes one space, so CR LF leaves two, and ESC and DEL one each; the forged
  // stamp stays inside the real line.
  logEvent(d.ctx, "player EVIL\r\n2026-01-01 00:00:00 node 9 end\x1b[2J\x7f");
  EXPECT_EQ(d.log.files["BHOLT.LOG"],
            "2026-12-22 10:00:00 node 1 2 player EVIL  2026-01-01 00:00:00 node 9 end [2J \n");
}

TEST(SessionLogTest, UnknownNodeOffAndMovedLog) {
  TestDoor d;
  logEvent(d.ctx, "start-up failure");
  EXPECT_EQ(d.log.files["BHOLT.LOG"], "2026-12-22 10:00:00 node ? start-up failure\n");

  d.ctx.sessionLog.path = "/var/log/bh/node.log";
  logEvent(d.ctx, "moved");
  EXPECT_EQ(d.log.files["/var/log/bh/node.log"], "2026-12-22 10:00:00 node ? moved\n");

  d.ctx.sessionLog.off = true;
  logEvent(d.ctx, "not written");
  EXPECT_EQ(d.log.files["/var/log/bh/node.log"], "2026-12-22 10:00:00 node ? moved\n");
}

// A write that fails drops the event without throwing.
TEST(SessionLogTest, AFailingLogLeavesTheDoorRunning) {
  TestDoor d;
  d.log.failing = true;
  EXPECT_NO_THROW(logEvent(d.ctx, "lost"));
  EXPECT_TRUE(d.log.files.empty());
}

}  // namespace
}  // namespace bh
