// A door server's connection takes a node only once its caller has shown he
// is one; until then it holds a handshake place, for a bounded time.
#include "door/start/handshake_pool.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "context.h"
#include "door/dropfiles/server_caller.h"
#include "door/run/program_exit.h"
#include "platform/host_files.h"
#include "support/fake_connection.h"
#include "support/scratch_folder.h"
#include "support/test_door.h"

namespace bh {
namespace {

// A link whose caller is shown once the test clock reaches shownAtMs.
class ShowingLink : public FakeConnection {
 public:
  // What linkCaller reports until the moment he is shown, and from then on.
  LinkCaller before, after;
  std::int64_t shownAtMs = -1;  // -1: never
  // Has to be set before linkCaller is called with shownAtMs at 0 or more; with -1 the test stops
  // short and the clock is not read. PoolDoor sets it in its constructor.
  const TestClock* clock = nullptr;
  LinkCaller linkCaller() override {
    return shownAtMs >= 0 && clock->delayed >= shownAtMs ? after : before;
  }
};

// Works in a real scratch folder because the handshake places are locks on files, which the test
// takes and examines with the system's own flock.
struct PoolDoor : TestDoor {
  ScratchFolder scratch{"shake"};
  HostFileSystem host{scratch.string()};
  ShowingLink link;
  PoolDoor() {
    ctx.platform.files = &host;
    ctx.platform.connection = &link;
    link.clock = &clock;
    idle.advanceClock(&clock);
    ctx.link.linkGiven = true;
  }
  // Tries to lock the place itself. A flock lock belongs to one opening of the file, so this fresh
  // descriptor is refused even when the holder is in the same process. If the lock is granted the
  // place was free, and closing gives it up again.
  bool placeHeld(int place) const {
    // Opened without O_CREAT: a place nobody has used yet has no file and counts as free.
    const int fd = open((scratch.string() + "/" + handshakePlaceName(place)).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
  }
};

LinkCaller rlogin(LinkCaller::Handshake state) {
  LinkCaller c;
  c.handshake = state;
  return c;
}

// A telnet caller whose side has been asked for its terminal type; spoke says whether anything has
// come back from it.
LinkCaller telnet(bool spoke) {
  LinkCaller c;
  c.terminalQuery = LinkCaller::TerminalQuery::asked;
  c.spoke = spoke;
  return c;
}

// Each row gives the link's state before and after shownAtMs and how the wait must end. A caller
// who never shows himself is let go after handshakeWaitMs, or after placeLessWaitMs when all
// places are taken; one who fails the handshake is let go as soon as that is known.
TEST(HandshakePool, ANodeWaitsForTheCallerToShowHimselfForABoundedTime) {
  using H = LinkCaller::Handshake;
  struct Case {
    const char* what;
    LinkCaller before, after;
    std::int64_t shownAtMs;  // -1: never
    bool placesAllHeld;
    std::int64_t endsAtMs;   // -1: he was shown and the door goes on; else it ends then (200 ms more at most)
    const char* logged;
  };
  const Case cases[] = {
      {"rlogin, the handshake came with the connection", rlogin(H::done), rlogin(H::done), 0, false, -1, ""},
      {"a raw link asks nothing of him", LinkCaller{}, LinkCaller{}, 0, false, -1, ""},
      {"telnet, his side answers after 300 ms", telnet(false), telnet(true), 300, false, -1, ""},
      {"rlogin, completed in 4 s", rlogin(H::pending), rlogin(H::done), 4000, false, -1, ""},
      {"rlogin, never completed", rlogin(H::pending), rlogin(H::pending), -1, false, handshakeWaitMs,
       "The caller did not complete the rlogin handshake."},
      {"telnet, his side silent", telnet(false), telnet(false), -1, false, handshakeWaitMs,
       "The caller's side sent nothing."},
      {"every place held, completed in 200 ms", rlogin(H::pending), rlogin(H::done), 200, true, -1, ""},
      {"every place held, never completed", rlogin(H::pending), rlogin(H::pending), -1, true, placeLessWaitMs,
       "The caller did not complete the rlogin handshake. Every one of the 32 handshake places was taken"},
      {"a broken handshake", rlogin(H::pending), rlogin(H::failed), 100, false, 100,
       "The caller sent no valid rlogin handshake."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PoolDoor d;
    d.link.before = c.before;
    d.link.after = c.after;
    d.link.shownAtMs = c.shownAtMs;
    std::vector<int> held;
    // The flag is part of the loop's condition, so the loop does nothing in rows where the places
    // are free.
    for (int place = 1; c.placesAllHeld && place <= handshakePlaces; ++place) {
      // The descriptors are kept open on purpose, as closing one would free its place.
      held.push_back(open((d.scratch.string() + "/" + handshakePlaceName(place)).c_str(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0664));
      ASSERT_EQ(flock(held.back(), LOCK_EX | LOCK_NB), 0);
    }
    bool placeHeldMeanwhile = false;
    // Looks at place 1 on every wait and keeps the result once true, because the lock is gone
    // again when awaitCallerShown is over.
    d.idle.onWait([&] { placeHeldMeanwhile = placeHeldMeanwhile || d.placeHeld(1); });
    bool ended = false;
    try {
      awaitCallerShown(d.ctx.starting);
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 0);
      ended = true;
    }
    // Gives up the test's own locks first; otherwise the check of place 1 further down would find
    // them.
    for (const int fd : held) close(fd);
    EXPECT_EQ(ended, c.endsAtMs >= 0);
    // The moment the wait should end: the time limit if he is turned away, else the time he is
    // shown. For the telnet caller answering after 300 ms, the clock must stand between 300 and
    // 500.
    const std::int64_t until = c.endsAtMs >= 0 ? c.endsAtMs : std::max<std::int64_t>(c.shownAtMs, 0);
    EXPECT_GE(d.clock.delayed, until);
    EXPECT_LE(d.clock.delayed, until + 200);
    // For rows with an empty text this search matches any log, so the check below compares the
    // whole log for callers who were let in.
    EXPECT_NE(d.log.files["BHOLT.LOG"].find(c.logged), std::string::npos) << d.log.files["BHOLT.LOG"];
    if (!ended) {
      EXPECT_EQ(d.log.files["BHOLT.LOG"], "") << "nothing is logged for a real caller";
    }
    // A place is held only while he is waited for, and never by one shown at once.
    if (!c.placesAllHeld) {
      // Only a shownAtMs of 0 means no wait and so no place; a later time or -1 means that place 1
      // was seen held.
      EXPECT_EQ(placeHeldMeanwhile, c.shownAtMs != 0);
    }
    EXPECT_FALSE(d.placeHeld(1));
    EXPECT_EQ(d.link.sent, "") << "nothing is sent before he is shown";
  }
}

}  // namespace
}  // namespace bh
