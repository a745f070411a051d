// --check on each kind of damage: the exact report and the exit code, and
// nothing changed. --check --repair on the same: what it says it did, the
// copies it keeps, files that --check then passes, and a door that reads
// them.
#include <gtest/gtest.h>

#include <fstream>

#include "maintenance/tool_fixture.h"
#include "platform/host_files.h"
#include "records/hall_of_kings.h"
#include "records/records_state.h"
#include "records/score_file.h"
#include "records/top_board.h"
#include "support/case_names.h"
#include "support/scratch_folder.h"

namespace bh {
namespace {

using testing::emptyHall;
using testing::hallBytes;
using testing::john;
using testing::mary;
using testing::RecordsDoor;
using testing::scoreBytes;
using testing::ToolDoor;

// Drives --check, with and without --repair, over a table of damaged files. Each row of checkCases
// holds the bytes put in the folder and the text, exit code and bytes expected; both parameterised
// tests run on every row, the first for the plain check, the second for the repair. After a repair
// that ends in 0, the mended bytes go into a fresh ToolDoor for another check and into a
// RecordsDoor that loads them. Two tests outside the table cover the question asked on a terminal
// and score files whose names differ only in case, the latter in a folder on disk.
const std::string oldKing = hallBytes("OLD KING", "245");

// One row of the table. The files are whole byte strings, so the comparisons cover every byte of a
// record, not just the name and figures.
struct CheckCase {
  // Becomes the test's name through caseName, so it has to differ from row to row: gtest does not
  // accept two parameters of one name.
  const char* what;
  std::string scores;
  // An empty string means that HofK.dat is not created at all, not that it exists with no bytes.
  std::string hall;
  bool staleLock;
  std::string report;  // what --check says
  int repairCode;      // --check --repair's exit code: 1 when something cannot be mended
  // Each line has to end in a newline, since the repair test turns every newline-ended line into
  // one expected line of the session log. Empty when nothing is mended.
  std::string repaired;  // what --check --repair says it did, before its second report
  std::string scoresAfter;
  std::string hallAfter;
};

// Overwrites byte 0, the name's length, and leaves the characters as they are. That makes a record
// whose length byte claims more than the 35 characters the name has room for, such as 200 or 99.
std::string withLength(std::string record, unsigned char length) {
  record[0] = static_cast<char>(length);
  return record;
}

// The rows are built from oldKing at start-up, so it has to stay defined above them. Lengths in
// the reports follow from the record sizes: 42 + 23 = 65 bytes of scores, 2 * 47 + 10 = 104 bytes
// of Hall. In the row with a name twice, the merge gives 1,200 + 9,000 = 10,200 points in 14 + 30
// = 44 games, an average of 231.8 that is cut to 231. A second record of the same name is merged
// when its figures differ, but removed when it is an exact copy right after the first.
const CheckCase checkCases[] = {
    {"all is well", john + mary, oldKing, false, "BHScores.dat 2 records, HofK.dat 1 record: all is well.\n", 0, "",
     john + mary, oldKing},
    {"a record cut short", john + mary.substr(0, 23), oldKing, false,
     "BHScores.dat: its length, 65 bytes, is not a whole number of 42-byte records: the last 23 bytes are a "
     "record cut short\n"
     "BHScores.dat 1 record, HofK.dat 1 record: 1 problem, 1 of which --check --repair can mend.\n",
     0,
     "BHScores.dat as it was is kept in BHScores-repair-20261225-154002.dat\n"
     "BHScores.dat: cut off the 23 bytes of a record cut short\n",
     john, oldKing},
    {"a name length over 35", john + withLength(scoreBytes(std::string(35, 'Q'), 5, 1), 200), oldKing, false,
     "BHScores.dat record 2 (QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ, 5 points, 1 game): the name's length byte is "
     "over 35\n"
     "BHScores.dat 2 records, HofK.dat 1 record: 1 problem, 1 of which --check --repair can mend.\n",
     0,
     "BHScores.dat as it was is kept in BHScores-repair-20261225-154002.dat\n"
     "BHScores.dat record 2: the name is now QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ\n",
     john + scoreBytes(std::string(35, 'Q'), 5, 1), oldKing},
    {"control characters", scoreBytes("JOHN\x1B[2J SMITH", 1200, 14) + mary, oldKing, false,
     "BHScores.dat record 1 (JOHN[2J SMITH, 1,200 points, 14 games): the name holds control characters\n"
     "BHScores.dat 2 records, HofK.dat 1 record: 1 problem, 1 of which --check --repair can mend.\n",
     0,
     "BHScores.dat as it was is kept in BHScores-repair-20261225-154002.dat\n"
     "BHScores.dat record 1: the name is now JOHN[2J SMITH\n",
     scoreBytes("JOHN[2J SMITH", 1200, 14) + mary, oldKing},
    // Twice as the door sees it: the second copy's name differs in case and
    // in a control character. The sum reaches King.
    {"a name twice", john + mary + scoreBytes("john\x07 smith", 9000, 30), emptyHall, false,
     "BHScores.dat record 3 (john smith, 9,000 points, 30 games): the name holds control characters\n"
     "BHScores.dat records 1 and 3 are both JOHN SMITH; the door uses record 1 only\n"
     "BHScores.dat 3 records, HofK.dat 1 record: 2 problems, 2 of which --check --repair can mend.\n",
     0,
     "BHScores.dat as it was is kept in BHScores-repair-20261225-154002.dat\n"
     "HofK.dat as it was is kept in HofK-repair-20261225-154002.dat\n"
     "BHScores.dat record 3, john smith (9,000 points, 30 games), merged into record 1, JOHN SMITH (1,200 "
     "points, 14 games): JOHN SMITH reached King: into the Hall of Kings with an average of 231, and starts "
     "again at 0 points, 0 games\n",
     scoreBytes("JOHN SMITH", 0, 0) + mary, hallBytes("JOHN SMITH", "231")},
    // A removal killed while it moved the records down leaves one twice, side
    // by side: the copy goes, its points are not counted twice.
    {"a removal cut short", john + mary + mary + scoreBytes("ANN", 40, 2), oldKing, false,
     "BHScores.dat records 2 and 3 are both MARY JONES; the door uses record 2 only\n"
     "BHScores.dat 4 records, HofK.dat 1 record: 1 problem, 1 of which --check --repair can mend.\n",
     0,
     "BHScores.dat as it was is kept in BHScores-repair-20261225-154002.dat\n"
     "BHScores.dat record 3: removed, a copy of record 2 left by a removal that was cut short\n",
     john + mary + scoreBytes("ANN", 40, 2), oldKing},
    {"an empty record", john + std::string(scoreRecordSize, '\0') + mary, oldKing, false,
     "BHScores.dat record 2 (no name, 0 points, 0 games): an empty record: no name, no points, no games\n"
     "BHScores.dat 3 records, HofK.dat 1 record: 1 problem, 1 of which --check --repair can mend.\n",
     0,
     "BHScores.dat as it was is kept in BHScores-repair-20261225-154002.dat\n"
     "BHScores.dat record 2: removed, an empty record\n",
     john + mary, oldKing},
    {"figures out of range and a nameless record with points",
     scoreBytes("", 40, 1) + scoreBytes("NEG", -5, 3) + scoreBytes("MINUS", 0, -1) + scoreBytes("EDITED", 5000, 2),
     oldKing, false,
     "BHScores.dat record 1 (no name, 40 points, 1 game): no name, but points or games: whose they are is not known\n"
     "BHScores.dat record 2 (NEG, -5 points, 3 games): the total is below 0\n"
     "BHScores.dat record 3 (MINUS, 0 points, -1 games): the games are below 0\n"
     "BHScores.dat record 4 (EDITED, 5,000 points, 2 games): more points than its games can score (500 a game)\n"
     "BHScores.dat 4 records, HofK.dat 1 record: 4 problems, none of which --check --repair can mend without "
     "guessing.\n",
     1, "",
     scoreBytes("", 40, 1) + scoreBytes("NEG", -5, 3) + scoreBytes("MINUS", 0, -1) + scoreBytes("EDITED", 5000, 2),
     oldKing},
    // The second name's length byte says 99: all 35 characters, NULs
    // included, which the door drops as it reads them.
    {"the Hall cut short and dirty", john,
     hallBytes("OLD\x07KING", "2\x1B""45") + withLength(hallBytes("X", "1"), 99) + oldKing.substr(0, 10), false,
     "HofK.dat: its length, 104 bytes, is not a whole number of 47-byte records: the last 10 bytes are a record "
     "cut short\n"
     "HofK.dat record 1 (OLDKING, average 245): the name holds control characters\n"
     "HofK.dat record 1 (OLDKING, average 245): the average holds control characters\n"
     "HofK.dat record 2 (X, average 1): the name's length byte is over 35\n"
     "HofK.dat record 2 (X, average 1): the name holds control characters\n"
     "BHScores.dat 1 record, HofK.dat 2 records: 5 problems, 5 of which --check --repair can mend.\n",
     0,
     "HofK.dat as it was is kept in HofK-repair-20261225-154002.dat\n"
     "HofK.dat: cut off the 10 bytes of a record cut short\n"
     "HofK.dat record 1: now OLDKING, average 245\n"
     "HofK.dat record 2: now X, average 1\n",
     john, hallBytes("OLDKING", "245") + hallBytes("X", "1")},
    {"a stale lock file", john, oldKing, true,
     "BHScores.daX: a lock file that nobody holds (left by a door that was killed, or by another program); a door "
     "waits half a second for it, then removes it\n"
     "BHScores.dat 1 record, HofK.dat 1 record: 1 problem, 1 of which --check --repair can mend.\n",
     0, "removed the stale lock file BHScores.daX\n", john, oldKing},
    {"no Hall", john, "", false,
     "HofK.dat does not exist (a door makes it at its first start)\n"
     "BHScores.dat 1 record, HofK.dat not there: 1 problem, none of which --check --repair can mend without guessing.\n",
     1, "", john, ""},
};

class FileCheck : public ::testing::TestWithParam<CheckCase> {
 protected:
  // Lays out the row's files before the command runs. The lock file is only an empty file under
  // the lock's name, with no door behind it, which is what makes it stale.
  void put(ToolDoor& d) {
    const CheckCase& c = GetParam();
    d.files.put("BHScores.dat", c.scores);
    if (!c.hall.empty()) d.files.put("HofK.dat", c.hall);
    if (c.staleLock) d.files.put("BHScores.daX", "");
  }
};

// Runs the plain check and compares the folder with a snapshot taken before it.
TEST_P(FileCheck, ReportsEveryFaultAndChangesNothing) {
  const CheckCase& c = GetParam();
  ToolDoor d;
  put(d);
  const auto before = d.files.all();
  // The exit code follows from the report: 0 only for a row that ends in "all is well.", 1 as soon
  // as there is a problem, whether or not it can be mended.
  EXPECT_EQ(d.command({"--check"}), c.report.ends_with("all is well.\n") ? 0 : 1);
  EXPECT_EQ(d.terminal.out, c.report);
  // An equal count together with equal bytes under each old key shows that no file was added,
  // removed or altered.
  EXPECT_EQ(d.files.all().size(), before.size());
  for (const auto& [key, entry] : before) EXPECT_EQ(d.files.get(key), entry.data) << key;
  EXPECT_EQ(d.sessionLog(), "");
}

// The output is the report of the plain check, then the lines saying what was mended, then a
// second report. The first two parts are compared as prefixes; the second report is not compared
// here.
TEST_P(FileCheck, RepairMendsWhatNeedsNoGuessAndKeepsTheFilesAsTheyWere) {
  const CheckCase& c = GetParam();
  ToolDoor d;
  put(d);
  EXPECT_EQ(d.command({"--check", "--repair"}), c.repairCode);
  EXPECT_TRUE(d.terminal.out.starts_with(c.report)) << d.terminal.out;
  // substr throws when its start lies past the end. With min, output shorter than the report gives
  // an empty rest and an ordinary test failure instead of an exception.
  const std::string rest = d.terminal.out.substr(std::min(c.report.size(), d.terminal.out.size()));
  EXPECT_TRUE(rest.starts_with(c.repaired)) << rest;
  EXPECT_EQ(d.scores(), c.scoresAfter);
  EXPECT_EQ(d.hall(), c.hallAfter);
  // A copy is looked for only where the row says one was kept: a repair that touches only the Hall
  // names no copy of the score file. The copy has to hold the bytes from before the repair.
  if (c.repaired.find("BHScores.dat as it was") != std::string::npos) {
    EXPECT_EQ(d.files.get("BHScores-repair-20261225-154002.dat"), c.scores);
  }
  if (c.repaired.find("HofK.dat as it was") != std::string::npos) {
    EXPECT_EQ(d.files.get("HofK-repair-20261225-154002.dat"), c.hall);
  }
  EXPECT_FALSE(d.files.exists("BHScores.daX"));
  // Rows with something left unmended stop here, because their files would not pass the second
  // check below.
  if (c.repairCode != 0) return;

  // What it did is in the session log, a line each.
  std::string logged;
  // Cuts the expected text at each newline, keeps the newline, and puts the log's prefix before
  // each piece. The row with a name twice has three lines and so expects three log entries; an
  // empty text ends the loop at once and expects an empty log.
  for (std::size_t at = 0, end; (end = c.repaired.find('\n', at)) != std::string::npos; at = end + 1)
    logged += "2026-12-25 15:40:02 node - sysop sysop: repair: " + c.repaired.substr(at, end - at + 1);
  EXPECT_EQ(d.sessionLog(), logged);

  // Mended, the files pass the check and a door reads them.
  ToolDoor again;
  // Only the two mended files are carried over, so the result cannot depend on the copies or the
  // log the first run left in its folder.
  again.files.put("BHScores.dat", d.scores());
  again.files.put("HofK.dat", d.hall());
  EXPECT_EQ(again.command({"--check"}), 0) << again.terminal.out;
  RecordsDoor door;
  door.files.put("BHScores.dat", d.scores());
  door.files.put("HofK.dat", d.hall());
  ScoreTable table;
  EXPECT_EQ(door.run([&](Context& ctx) {
    loadPlayerRecord(ctx.playerRecords);
    table = readScoreTable(ctx.dataFiles);
    loadHallTable(ctx.dataFiles, ctx.records);
  }),
            0);
  // Every record left in the file has to reach the table, including one at 0 points: the row with
  // a name twice ends with 84 bytes, and 84 / 42 = 2 records.
  EXPECT_EQ(table.count, static_cast<std::int64_t>(d.scores().size() / scoreRecordSize));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileCheck, ::testing::ValuesIn(checkCases),
                         [](const auto& info) { return testing::caseName(info.param.what); });

// A plain TEST can share the name FileCheck because the parameterised suite is registered as
// Cases/FileCheck. The four bytes after John's record count as one problem; the answer "n" ends
// the command with 1 and leaves them in place.
TEST(FileCheck, OnATerminalRepairAsksFirst) {
  ToolDoor d;
  d.files.put("BHScores.dat", john + "torn");
  d.files.put("HofK.dat", oldKing);
  d.terminal.terminal = true;
  d.terminal.answers = {"n"};
  EXPECT_EQ(d.command({"--check", "--repair"}), 1);
  EXPECT_EQ(d.terminal.questions,
            std::vector<std::string>{"Mend 1 problem? A copy of each file changed is kept as it was. (y/N) "});
  EXPECT_EQ(d.scores(), john + "torn");
}

// Two files whose names differ only in case, on a file system that holds
// both: the check says which one the doors use and that the other is there.
TEST(TwinNames, TheCheckSaysWhichOneTheDoorsUseAndThatTheOtherIsThere) {
  struct Case {
    std::vector<std::string> names;  // score files in the folder, each holding John
    std::string said;                // the line about them ("" for none)
  };
  // The used name is created first in the first row and last in the second, so the order of
  // creation does not decide. The exact spelling BHScores.dat wins where it is there; between two
  // other spellings it is BHSCORES.DAT, which also sorts first by byte value. The last row shows
  // that a lone file in another case is read and reported as BHScores.dat without complaint.
  const Case cases[] = {
      {{"BHScores.dat", "BHSCORES.DAT"},
       "BHScores.dat and BHSCORES.DAT are both in the folder, names that differ only in case: the doors use "
       "BHScores.dat and never read BHSCORES.DAT\n"},
      {{"bhscores.dat", "BHSCORES.DAT"},
       "BHSCORES.DAT and bhscores.dat are both in the folder, names that differ only in case: the doors use "
       "BHSCORES.DAT and never read bhscores.dat\n"},
      {{"BHSCORES.DAT"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.back());
    ScratchFolder folder("twins");
    // The temporary stream closes at the end of the statement, so the bytes are written before the
    // command reads them. Binary mode keeps the records from being changed by newline translation.
    for (const std::string& name : c.names) std::ofstream(folder.path() / name, std::ios::binary) << john;
    std::ofstream(folder.path() / "HofK.dat", std::ios::binary) << oldKing;
    HostFileSystem host(folder.string());
    ToolDoor d;
    // Puts the folder on disk in place of the fixture's own files. The host object is declared
    // before the ToolDoor and so outlives it, which keeps this pointer valid to the end.
    d.ctx.platform.files = &host;
    // A twin counts as a problem that cannot be mended, so the exit code is 1 although the records
    // themselves are sound.
    EXPECT_EQ(d.command({"--check"}), c.said.empty() ? 0 : 1);
    if (c.said.empty()) {
      EXPECT_EQ(d.terminal.out, "BHScores.dat 1 record, HofK.dat 1 record: all is well.\n");
    } else {
      EXPECT_EQ(d.terminal.out, c.said + "BHScores.dat 1 record, HofK.dat 1 record: 1 problem, none of which "
                                         "--check --repair can mend without guessing.\n");
    }
  }
}

}  // namespace
}  // namespace bh
