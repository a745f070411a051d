#include "records/hall_of_kings.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "records/records_fixture.h"
#include "records/score_file.h"

namespace bh {
namespace {

using testing::hallBytes;
using testing::RecordsDoor;
using testing::scoreBytes;

std::string kings(int from, int to) {
  std::string b;
  for (int i = from; i <= to; ++i) b += hallBytes("KING " + std::to_string(i), std::to_string(i));
  return b;
}

TEST(HallRecordLayout, NameThenAverageText) {
  auto b = encodeHallRecord(HallRecord{"JOHN SMITH", "1,037"});
  EXPECT_EQ(std::string(b.begin(), b.end()), hallBytes("JOHN SMITH", "1,037"));
  std::string damaged = hallBytes(std::string(35, 'N'), std::string(10, '9'));
  damaged[0] = '\x50';
  damaged[36] = '\x40';
  HallRecord r = decodeHallRecord(reinterpret_cast<const std::uint8_t*>(damaged.data()));
  EXPECT_EQ(r.playerName, std::string(35, 'N'));
  EXPECT_EQ(r.hallAverage, std::string(10, '9'));
}

TEST(EnterHall, WhereTheNewKingGoes) {
  const std::string me = hallBytes("JOHN SMITH", "245");
  const std::string empty(47, '\0');
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"fills the empty slot of a new file", empty, me},
      {"appended after earlier kings", kings(1, 3), kings(1, 3) + me},
      {"fifteenth still appended", kings(1, 14), kings(1, 14) + me},
      {"sixteenth: the oldest leaves", kings(1, 15), kings(2, 15) + me},
      {"an empty slot mid-file is filled", kings(1, 2) + empty + kings(4, 5), kings(1, 2) + me + kings(4, 5)},
      {"already listed: listed twice", me, me + me},
      {"a longer file is cut to fifteen", kings(1, 18), kings(2, 15) + me},
      {"a partial tail is written over", kings(1, 2) + "xx", kings(1, 2) + me},
  };
  for (const auto& c : cases) {
    RecordsDoor d;
    d.files.put("BHScores.dat", scoreBytes("JANE DOE", 1, 1) + scoreBytes("JOHN SMITH", 9800, 40));
    d.files.put("HofK.dat", c.before);
    EXPECT_EQ(d.run(enterHall), 0) << c.what;
    EXPECT_EQ(d.hall(), c.after) << c.what;
    EXPECT_FALSE(d.files.exists("HofK.daX")) << c.what;
  }
}

TEST(EnterHall, AverageComesFromTheRecordAsLastSaved) {
  struct Case {
    std::int32_t total;
    std::int16_t games;
    const char* average;
  };
  const Case cases[] = {
      {9800, 40, "245"},
      {10370, 10, "1,037"},
      {10000, 0, "10,000"},  // no games counted: the total
      {-7, 2, "-3"},         // truncated toward zero
      {INT32_MAX, 1, "2,147,483,"},
  };
  for (const auto& c : cases) {
    RecordsDoor d;
    d.ctx.records.playerTotal = 10500;  // the run's figures, which include the game just won
    d.ctx.records.playerGames = 41;
    d.files.put("BHScores.dat", scoreBytes("JOHN SMITH", c.total, c.games));
    d.files.put("HofK.dat", std::string(47, '\0'));
    d.run(enterHall);
    EXPECT_EQ(d.hall(), hallBytes("JOHN SMITH", c.average)) << c.average;
  }
}

// A door server's King enters under his BBS's tag, beside a plain-named King
// of the door's own BBS who has the same name.
TEST(EnterHall, AServedKingKeepsHisTag) {
  RecordsDoor d;
  d.ctx.door.callerTag = "DP";
  d.files.put("BHScores.dat", scoreBytes("JOHN SMITH", 5, 1) + scoreBytes("[DP]JOHN SMITH", 9800, 40));
  d.files.put("HofK.dat", hallBytes("JOHN SMITH", "300"));
  d.run(enterHall);
  EXPECT_EQ(d.hall(), hallBytes("JOHN SMITH", "300") + hallBytes("[DP]JOHN SMITH", "245"));
}

TEST(EnterHall, ADoorEndedInsideTheHallLeavesNoLockFile) {
  // The score file is read while the Hall is held: each way the door ends
  // there must still let the Hall go.
  struct Case {
    const char* what;
    bool scoresThere;
    bool scoresLocked;  // another program's lock file, so the door waits for it
    bool hangUp;
    bool stopSignal;
    int code;
  };
  const Case cases[] = {
      {"the score file is missing", false, false, false, false, 1},
      {"a hang-up while waiting for the score file", true, true, true, false, 0},
      {"SIGTERM while waiting for the score file", true, true, false, true, 0},
  };
  for (const auto& c : cases) {
    RecordsDoor d;
    d.files.put("HofK.dat", kings(1, 3));
    if (c.scoresThere) d.files.put("BHScores.dat", scoreBytes("JOHN SMITH", 9800, 40));
    if (c.scoresLocked) d.files.put("BHScores.daX", "");
    if (c.hangUp) {
      RecordsDoor::remote(d);
      d.serial.carrier = false;
    }
    if (c.stopSignal) d.ctx.platform.stopRequested = [] { return true; };
    EXPECT_EQ(d.run(enterHall), c.code) << c.what;
    EXPECT_FALSE(d.files.exists("HofK.daX")) << c.what;
    EXPECT_EQ(d.hall(), kings(1, 3)) << c.what;
    EXPECT_EQ(d.files.exists("BHScores.daX"), c.scoresLocked) << c.what;
  }
}

TEST(LoadHallTable, FillsUpToFifteenEntriesUpperCased) {
  RecordsDoor d;
  d.files.put("HofK.dat", hallBytes("old king", "300") + kings(2, 17));
  d.run(loadHallTable);
  const auto& t = d.ctx.records.hallTable;
  EXPECT_EQ(t[1].name.str(), "OLD KING");
  EXPECT_EQ(t[1].average.str(), "300");
  EXPECT_EQ(t[15].name.str(), "KING 15");
  clearHallTable(d.ctx.records);
  EXPECT_TRUE(d.ctx.records.hallTable[1].name.empty());
  EXPECT_TRUE(d.ctx.records.hallTable[1].average.empty());
}

TEST(LoadHallTable, MissingOrUnopenableFile) {
  RecordsDoor missing;
  EXPECT_EQ(missing.run(enterHall), 1);
  EXPECT_EQ(missing.row(1), "HofK.DAT does not exist!  Exiting at Errorlevel 1!");

  RecordsDoor locked;
  locked.files.put("HofK.dat", std::string(47, '\0'));
  locked.files.failing.insert(MemoryFileSystem::key("HofK.dat"));
  EXPECT_EQ(locked.run(loadHallTable), 1);
  EXPECT_EQ(locked.row(1), "Error Opening HofK.Dat - Exiting at Errorlevel 1");
}

}  // namespace
}  // namespace bh

namespace bh {
namespace {

// The shared folder of two nodes, with a hook that runs just before a node
// takes HofK.dat's lock for the n-th time: there the other node gets its turn.
struct TwoNodeFiles : MemoryFileSystem {
  int hallLocks = 0;
  int hookAtLock = 0;
  std::function<void()> hook;
  LockAttempt tryLockExclusive(std::string_view name) override {
    if (key(name) == "hofk.dax" && ++hallLocks == hookAtLock && hook) std::exchange(hook, nullptr)();
    return MemoryFileSystem::tryLockExclusive(name);
  }
};

TEST(EnterHall, TwoKingsCrownedAtOnceOnTwoNodesBothKeepTheirPlaces) {
  std::string full;
  for (int i = 1; i <= 15; ++i) full += hallBytes("KING " + std::to_string(i), std::to_string(i));
  // Before each lock the first node takes of the Hall, the other node's whole
  // entry in turn: were the first node to read and write apart, the second
  // node's write would land in between.
  for (int at = 1; at <= 2; ++at) {
    SCOPED_TRACE(at);
    TwoNodeFiles shared;
    shared.put("BHScores.dat", scoreBytes("ADA KING", 10000, 20) + scoreBytes("BEA QUEEN", 10000, 25));
    shared.put("HofK.dat", full);
    RecordsDoor ada("ADA", "KING"), bea("BEA", "QUEEN");
    ada.ctx.platform.files = &shared;
    bea.ctx.platform.files = &shared;
    shared.hookAtLock = at;
    shared.hook = [&] { EXPECT_EQ(bea.run(enterHall), 0); };
    EXPECT_EQ(ada.run(enterHall), 0);
    if (shared.hook) shared.hook();  // Ada took no such lock: Bea comes after her
    const std::string hall = shared.get("HofK.dat");
    EXPECT_EQ(hall.size(), 15 * hallRecordSize);
    EXPECT_NE(hall.find(hallBytes("ADA KING", "500")), std::string::npos) << "Ada's entry is lost";
    EXPECT_NE(hall.find(hallBytes("BEA QUEEN", "400")), std::string::npos) << "Bea's entry is lost";
    EXPECT_EQ(hall.find(hallBytes("KING 2", "2")), std::string::npos) << "the two oldest leave";
  }
}

}  // namespace
}  // namespace bh
