/*
 * Runs the score file code against an in-memory file system and compares the resulting bytes with
 * records built by hand. The first tests cover the record layout and the key that ties a caller to
 * a record; the later ones run prepare, load and save as door operations. Save applies the change
 * since the last load or save to whatever the file holds by then, so figures have to be loaded
 * before a change to them counts. The last tests check a file that is missing or refuses to open,
 * and a lock file that is already there.
 */
#include "records/score_file.h"

#include <gtest/gtest.h>

#include <climits>

#include "door/exit/data_files.h"
#include "records/records_fixture.h"

namespace bh {
namespace {

using testing::hallBytes;
using testing::RecordsDoor;
using testing::scoreBytes;

TEST(ScoreRecordLayout, FieldsAreLittleEndianAtTheirOffsets) {
  struct Case {
    ScoreRecord record;
    std::string bytes;
  };
  // The limits and -1 show that the sign survives both ways: -1 is stored as FF FF FF FF in the
  // total and FF FF in the games, and must not come back as 4294967295 or 65535. The 35-character
  // name fills its field, leaving no padding before the total.
  const Case cases[] = {
      {{"JOHN SMITH", 0, 0}, scoreBytes("JOHN SMITH", 0, 0)},
      {{"A", -1, -1}, scoreBytes("A", -1, -1)},
      {{"", INT32_MAX, INT16_MAX}, scoreBytes("", INT32_MAX, INT16_MAX)},
      {{"B", INT32_MIN, INT16_MIN}, scoreBytes("B", INT32_MIN, INT16_MIN)},
      {{std::string(35, 'X'), 10000, 40}, scoreBytes(std::string(35, 'X'), 10000, 40)},
  };
  for (const auto& c : cases) {
    auto b = encodeScoreRecord(c.record);
    ASSERT_EQ(std::string(b.begin(), b.end()), c.bytes) << c.record.playerName;
    ScoreRecord back = decodeScoreRecord(b.data());
    EXPECT_EQ(back.playerName, c.record.playerName);
    EXPECT_EQ(back.totalPoints, c.record.totalPoints);
    EXPECT_EQ(back.gamesPlayed, c.record.gamesPlayed);
  }
  // A literal checks the helper itself, since the cases above compare against its output. A record
  // is 42 bytes: a length byte, 35 for the name, 4 for the total and 2 for the games. The numbers
  // therefore start at offset 36, lowest byte first.
  EXPECT_EQ(scoreBytes("A", 0x01020304, 0x0506).substr(36), std::string("\x04\x03\x02\x01\x06\x05", 6));
}

TEST(ScoreRecordLayout, DamagedNameLengthReadsAsThirtyFive) {
  std::string b = scoreBytes(std::string(35, 'Q'), 7, 1);
  // 0xFF claims 255 characters, far past the end of a 42-byte record. The length has to be limited
  // to the field's 35, and the total must still come from its fixed offset, not from where the
  // claimed name would end.
  b[0] = '\xFF';
  ScoreRecord r = decodeScoreRecord(reinterpret_cast<const std::uint8_t*>(b.data()));
  EXPECT_EQ(r.playerName, std::string(35, 'Q'));
  EXPECT_EQ(r.totalPoints, 7);
}

TEST(PlayerKey, UpperCasesOnlyAToZAndMatchesOnThirtyFiveCharacters) {
  RecordsDoor d("jöhn", "o'brien-smith");
  EXPECT_EQ(playerKey(d.ctx.playerRecords), "JöHN O'BRIEN-SMITH");
  EXPECT_TRUE(matchesPlayerKey("john smith", "JOHN SMITH"));
  EXPECT_FALSE(matchesPlayerKey("JOHN  SMITH", "JOHN SMITH"));
  // This key has 51 characters; its first 35 are the thirty As, the space and four Bs. A stored
  // name has room for no more, so that cut form must match the whole key, while 34 characters, one
  // B short, must not.
  std::string longKey = std::string(30, 'A') + " " + std::string(20, 'B');
  EXPECT_TRUE(matchesPlayerKey(longKey.substr(0, 35), longKey));
  EXPECT_FALSE(matchesPlayerKey(longKey.substr(0, 34), longKey));
}

// A scan matches a record where it lies, without reading it: it must find
// exactly what reading the record and matching its cleaned name finds.
TEST(PlayerKey, ARecordMatchesInPlaceAsItsReadNameWould) {
  const std::string longKey = std::string(30, 'A') + " " + std::string(20, 'B');
  struct Case {
    std::string stored;  // the name field as the file holds it
    std::string key;
    bool matches;
  };
  const Case cases[] = {
      {"john smith", "JOHN SMITH", true},
      {"JOHN\x07 SM\x1BITH\x7F", "JOHN SMITH", true},  // control characters do not count
      {"JOHN  SMITH", "JOHN SMITH", false},
      {"JOHN SMIT", "JOHN SMITH", false},
      {"JOHN SMITHS", "JOHN SMITH", false},
      {"", "JOHN SMITH", false},
      {"[dp]bob smith", "[DP]BOB SMITH", true},
      {"J\xC3\xB6HN", "J\xC3\xB6HN", true},  // only a-z change case
      {"j\xC3\xB6hn", "J\xC3\x96HN", false},
      {longKey.substr(0, 35), longKey, true},  // a long key counts on its first 35
      {longKey.substr(0, 34), longKey, false},
  };
  for (const Case& c : cases) {
    std::string bytes = scoreBytes(c.stored, 5, 1);
    const auto* record = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // The raw bytes go against the prepared key here, the decoded name against the plain key
    // below, and both must give the same answer. In the second case the field holds 13 characters
    // and the key 10, so comparing the stored length with the key's would miss a match.
    EXPECT_EQ(recordMatches(record, matchingKey(c.key)), c.matches) << c.stored;
    EXPECT_EQ(matchesPlayerKey(decodeScoreRecord(record).playerName, c.key), c.matches) << c.stored;
  }
  std::string damaged = scoreBytes(std::string(35, 'Q'), 7, 1);
  damaged[0] = '\xFF';  // a length over 35 reads as 35
  EXPECT_TRUE(recordMatches(reinterpret_cast<const std::uint8_t*>(damaged.data()), std::string(35, 'Q')));
}

// The tag is part of the key itself, so [DP]BOB SMITH and a plain BOB SMITH do not match and have
// separate records.
TEST(PlayerKey, AServedCallerCarriesHisBbsTag) {
  struct Case {
    const char* first;
    const char* last;
    const char* tag;
    const char* key;
  };
  const Case cases[] = {
      {"Bob", "Smith", "DP", "[DP]BOB SMITH"},
      {"jsmith", "", "XB", "[XB]JSMITH"},  // a one-word handle, no space after it
      {"Bob", "Smith", "", "BOB SMITH"},   // the door's own BBS: plain, as always
  };
  for (const Case& c : cases) {
    RecordsDoor d(c.first, c.last);
    d.ctx.door.callerTag = c.tag;
    EXPECT_EQ(playerKey(d.ctx.playerRecords), c.key);
  }
}

TEST(PrepareScoreFiles, FirstRunCreatesBothFiles) {
  RecordsDoor d;
  EXPECT_EQ(d.run(prepareScoreFiles), 0);
  EXPECT_EQ(d.scores(), scoreBytes("JOHN SMITH", 0, 0));
  // One empty Hall record: 36 bytes for the name field and 11 for the average, each with a length
  // byte of 0.
  EXPECT_EQ(d.hall(), std::string(47, '\0'));
  EXPECT_FALSE(d.files.exists("BHScores.daX"));
  EXPECT_FALSE(d.files.exists("HofK.daX"));
}

TEST(PrepareScoreFiles, AddsTheCallerOnlyWhenMissing) {
  const std::string first = scoreBytes("JANE DOE", 1234, 7);
  struct Case {
    const char* what;
    std::string before;
    const char* firstName;
    std::string after;
  };
  // In the last case 7 stray bytes follow one whole record. The new record has to start at offset
  // 42, not 49, or a reader stepping by 42 bytes would find it out of place. A name stored in
  // lower case counts as present and is not rewritten.
  const Case cases[] = {
      {"second caller appended", first, "John", first + scoreBytes("JOHN SMITH", 0, 0)},
      {"same caller in another case", first, "JANE", first},
      {"stored name in lower case", scoreBytes("jane doe", 5, 1), "Jane", scoreBytes("jane doe", 5, 1)},
      {"zero-length file", "", "John", scoreBytes("JOHN SMITH", 0, 0)},
      {"partial tail is written over", first + "garbage", "John", first + scoreBytes("JOHN SMITH", 0, 0)},
  };
  for (const auto& c : cases) {
    // The last name follows from the first, so both spellings of Jane give the key JANE DOE.
    RecordsDoor d(c.firstName, std::string(c.firstName) == "John" ? "Smith" : "Doe");
    d.files.put("BHScores.dat", c.before);
    d.files.put("HofK.dat", hallBytes("KING", "300"));
    EXPECT_EQ(d.run(prepareScoreFiles), 0) << c.what;
    EXPECT_EQ(d.scores(), c.after) << c.what;
    EXPECT_EQ(d.hall(), hallBytes("KING", "300")) << c.what;
  }
}

TEST(PlayerRecord, LoadAndSaveFindTheCallersRecord) {
  RecordsDoor d("john", "smith");
  // The caller's record is the second one, so load has to scan past Jane and save has to write at
  // offset 42 without touching hers.
  d.files.put("BHScores.dat", scoreBytes("JANE DOE", 50, 2) + scoreBytes("JOHN SMITH", 900, 12));
  d.run(loadPlayerRecord);
  EXPECT_EQ(d.ctx.records.playerTotal, 900);
  EXPECT_EQ(d.ctx.records.playerGames, 12);
  d.ctx.records.playerTotal += 45;
  d.ctx.records.playerGames += 1;
  EXPECT_EQ(d.run(savePlayerRecord), 0);
  EXPECT_EQ(d.scores(), scoreBytes("JANE DOE", 50, 2) + scoreBytes("JOHN SMITH", 945, 13));
}

TEST(PlayerRecord, NoRecordLeavesFiguresAndFileAlone) {
  RecordsDoor d;
  const std::string other = scoreBytes("JANE DOE", 50, 2);
  d.files.put("BHScores.dat", other);
  d.ctx.records.playerTotal = 77;
  d.ctx.records.playerGames = 3;
  d.run(loadPlayerRecord);
  EXPECT_EQ(d.ctx.records.playerTotal, 77);
  // Load found no record, so there is nothing for save to put back: unlike a record that vanishes
  // after loading, this one is not created, and the run still ends normally.
  EXPECT_EQ(d.run(savePlayerRecord), 0);
  EXPECT_EQ(d.scores(), other);
  EXPECT_EQ(d.row(1), "");
}

// His record went while he played (a new season emptied the file, a sysop
// removed or renamed him): the next save makes it again with what he scored
// since, as a first visit would have it, and the rest of the file stays.
TEST(PlayerRecord, ARecordGoneWhileHePlaysIsMadeAgainWithWhatHeScoredSince) {
  struct Case {
    const char* what;
    std::string fileThen;  // the score file once his record has gone
    int points, games;     // what he scores after that
    bool crowned;          // he reached King meanwhile: his figures start again at 0
    std::string saved;     // the file after his save
  };
  const std::string jane = scoreBytes("JANE DOE", 50, 2);
  const Case cases[] = {
      {"a new season emptied the file", "", 45, 1, false, scoreBytes("JOHN SMITH", 45, 1)},
      {"removed, others kept", jane, 500, 2, false, jane + scoreBytes("JOHN SMITH", 500, 2)},
      {"a lost game that scores nothing", jane, 0, 1, false, jane + scoreBytes("JOHN SMITH", 0, 1)},
      {"nothing played since", jane, 0, 0, false, jane},
      {"crowned since: nothing below a first visit's zero", jane, 600, 1, true, jane},
      {"a damaged tail is written over", jane + "garbage", 45, 1, false, jane + scoreBytes("JOHN SMITH", 45, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordsDoor d;
    d.files.put("BHScores.dat", jane + scoreBytes("JOHN SMITH", 9500, 40));
    d.run(loadPlayerRecord);
    d.files.put("BHScores.dat", c.fileThen);
    d.ctx.records.playerTotal += c.points;
    d.ctx.records.playerGames = static_cast<std::int16_t>(d.ctx.records.playerGames + c.games);
    // Save works on the change since loading. Normally that is 9545 - 9500 = 45 points and 41 - 40
    // = 1 game; here it is -9500 and -40, which must not become a new record with negative
    // figures.
    if (c.crowned) d.ctx.records.playerTotal = d.ctx.records.playerGames = 0;
    EXPECT_EQ(d.run(savePlayerRecord), 0);
    EXPECT_EQ(d.scores(), c.saved);
    // A second save adds nothing twice.
    EXPECT_EQ(d.run(savePlayerRecord), 0);
    EXPECT_EQ(d.scores(), c.saved);
  }
}

TEST(PlayerRecord, LongNamesMatchOnTheirFirstThirtyFiveCharacters) {
  RecordsDoor d(std::string(30, 'a'), "bbbbbbbbbbbb");
  d.run(prepareScoreFiles);
  // The full key has 43 characters; the field keeps the thirty As, the space and four of the
  // twelve Bs.
  std::string stored = std::string(30, 'A') + " BBBB";
  EXPECT_EQ(d.scores(), scoreBytes(stored, 0, 0));
  d.run(loadPlayerRecord);
  d.ctx.records.playerTotal = 10;
  d.run(savePlayerRecord);
  // The cut name must be recognised as this caller's, or each visit would append another record
  // for him.
  d.run(prepareScoreFiles);
  EXPECT_EQ(d.scores(), scoreBytes(stored, 10, 0));
}

TEST(PlayerRecord, TheSamePlayerOnTwoNodesKeepsBothGames) {
  RecordsDoor a, b;
  a.ctx.platform.files = &b.files;  // one shared directory
  b.files.put("BHScores.dat", scoreBytes("JOHN SMITH", 1000, 10));
  a.run(loadPlayerRecord);
  b.run(loadPlayerRecord);
  a.ctx.records.playerTotal += 30;
  a.ctx.records.playerGames += 1;
  a.run(savePlayerRecord);
  b.ctx.records.playerTotal += 500;
  b.ctx.records.playerGames += 1;
  b.run(savePlayerRecord);
  // Both nodes loaded 1000 points and 10 games. The first save made that 1030 and 11, and the
  // second adds its own 500 and 1 to those, not to the 1000 it had read. It also takes the merged
  // total into its own state.
  EXPECT_EQ(b.scores(), scoreBytes("JOHN SMITH", 1530, 12));
  EXPECT_EQ(b.ctx.records.playerTotal, 1530);
  // A Hall of Kings reset on one node takes off what that node had, not what the other added since.
  a.ctx.records.playerTotal = 0;
  a.ctx.records.playerGames = 0;
  a.run(savePlayerRecord);
  // Node a last saved 1030 points and 11 games, so its reset subtracts those: 1530 - 1030 = 500
  // and 12 - 11 = 1, which is what node b added.
  EXPECT_EQ(b.scores(), scoreBytes("JOHN SMITH", 500, 1));
}

TEST(SharedFileAccess, MissingFileStopsWithItsMessageAndCodeOne) {
  struct Case {
    const char* what;
    void (*operation)(PlayerRecords&);
    const char* message;
  };
  const Case cases[] = {
      {"add", addPlayerIfMissing, "BHScores.Dat does not exist!  Exiting at Errorlevel 1!"},
      {"save", savePlayerRecord, "BHScores.Dat does not exist!  Exiting at Errorlevel 1!"},
      {"load", loadPlayerRecord, "BHScores.DAT does not exist!  Exiting at Errorlevel 1!"},
  };
  for (const auto& c : cases) {
    RecordsDoor d;
    EXPECT_EQ(d.run(c.operation), 1) << c.what;
    EXPECT_EQ(d.row(1), c.message) << c.what;
    // A failed operation must not create the score file as a side effect, nor leave its lock file
    // behind.
    EXPECT_FALSE(d.files.exists("BHScores.dat")) << c.what;
    EXPECT_FALSE(d.files.exists("BHScores.daX")) << c.what;
  }
}

TEST(SharedFileAccess, FiveFailedOpensStopAfterFiveSecondsKeepingTheLock) {
  RecordsDoor d;
  d.files.put("BHScores.dat", scoreBytes("JOHN SMITH", 5, 1));
  // Only the data file's name is marked as failing, so the lock is still obtained and the five
  // tries are spent on the score file.
  d.files.failing.insert(MemoryFileSystem::key("BHScores.dat"));
  EXPECT_EQ(d.run(loadPlayerRecord), 1);
  EXPECT_EQ(d.row(1), "Error Opening BHScores.Dat - Exiting at Errorlevel 1");
  EXPECT_EQ(d.clock.delays, 5);
  EXPECT_EQ(d.clock.delayed, 5000);
  EXPECT_TRUE(d.files.exists("BHScores.daX"));
  EXPECT_EQ(d.ctx.records.playerTotal, 0);
  // The run's next operation takes its own leftover lock without waiting.
  d.files.failing.clear();
  d.run(loadPlayerRecord);
  EXPECT_EQ(d.ctx.records.playerTotal, 5);
  // The clock's count runs on from the first attempt, so an unchanged 5000 means no further wait.
  EXPECT_EQ(d.clock.delayed, 5000);
  EXPECT_FALSE(d.files.exists("BHScores.daX"));
}

TEST(SharedFileAccess, AnOpenThatSucceedsOnTheThirdTryGoesOn) {
  RecordsDoor d;
  d.files.put("BHScores.dat", scoreBytes("JOHN SMITH", 5, 1));
  // The lock is this run's already, so the failing opens are the data file's.
  d.run([](Context& ctx) {
    DataFileLock lock = lockDataFile(ctx.dataFiles, "BHScores.dat", false);
    EXPECT_TRUE(lock);
    // Keeps the lock file on disk after the handle goes out of scope, so that the load below finds
    // it.
    lock.leaveInPlace();
  });
  d.files.failNextOpens = 2;
  EXPECT_EQ(d.run(loadPlayerRecord), 0);
  EXPECT_EQ(d.ctx.records.playerTotal, 5);
  // Two failed opens cost one second each; the third succeeds and adds no wait.
  EXPECT_EQ(d.clock.delayed, 2000);
  EXPECT_FALSE(d.files.exists("BHScores.daX"));
}

TEST(SharedFileAccess, AStaleLockFileDelaysAboutHalfASecond) {
  RecordsDoor d;
  d.files.put("BHScores.dat", scoreBytes("JOHN SMITH", 5, 1));
  // The run did not make this lock, so it waits before taking it over, then removes it when done.
  // The lower-case spelling still names the same file.
  d.files.put("bhscores.dax", "");
  d.run(loadPlayerRecord);
  EXPECT_EQ(d.ctx.records.playerTotal, 5);
  EXPECT_EQ(d.clock.delayed, 450);
  EXPECT_FALSE(d.files.exists("BHScores.daX"));
}

}  // namespace
}  // namespace bh
