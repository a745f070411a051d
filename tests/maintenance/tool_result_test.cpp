// What a record command comes to, as a value: what it prints, what it says
// on standard error and its exit code, apart, whether the command itself
// refuses or the records layer ends it (its lines whole, as it said them).
#include <gtest/gtest.h>

#include "maintenance/tool_fixture.h"
#include "support/case_names.h"

namespace bh {
namespace {

using testing::emptyHall;
using testing::john;
using testing::mary;
using testing::ToolDoor;

const std::string listHeader = "        #  Player                                      Total   Games  Rank\n";

struct ResultCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::vector<std::string> args;
  ToolResult expected;
  std::string failing{};  // a file every access of which fails
};

const std::vector<std::pair<std::string, std::string>> bothFiles{{"BHScores.dat", john + mary},
                                                                 {"HofK.dat", emptyHall}};

class ToolResults : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ToolResults, SayWhatTheCommandCameTo) {
  const ResultCase& c = GetParam();
  ToolDoor d;
  for (const auto& [name, bytes] : c.files) d.files.put(name, bytes);
  if (!c.failing.empty()) d.files.failing.insert(MemoryFileSystem::key(c.failing));
  const RecordCommand command = parseRecordCommand(c.args);
  ASSERT_EQ(command.error, "");
  ToolRun run{d.ctx.dataFiles, d.ctx.records, d.terminal, command.yes};
  const ToolResult got = runRecordCommand(run, command);
  EXPECT_EQ(got.code, c.expected.code);
  EXPECT_EQ(got.out, c.expected.out);
  EXPECT_EQ(got.err, c.expected.err);
  EXPECT_EQ(d.terminal.out + d.terminal.err, "") << "a command asking nothing prints nothing itself";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolResults,
    ::testing::Values(
        ResultCase{"one player", bothFiles, {"--players=mary jones"},
                   {0,
                    listHeader + "        2  MARY JONES                                    300       2  Jester\n",
                    ""}},
        ResultCase{"no such player", bothFiles, {"--reset=nobody"},
                   {1, "", "brambleholt: no player NOBODY in BHScores.dat\n"}},
        // Each name of which nothing is left is said, and the line is a bad command line.
        ResultCase{"two names of nothing", bothFiles, {"--merge=\x01,\x02"},
                   {2, "", "brambleholt: \"\" names no player\nbrambleholt: \"\" names no player\n"}},
        ResultCase{"the score file missing", {{"HofK.dat", emptyHall}}, {"--remove=mary jones"},
                   {1, "", "BHScores.Dat does not exist!  Exiting at Errorlevel 1!\n"}},
        ResultCase{"the score file a folder", {{"BHScores.dat/x", ""}, {"HofK.dat", emptyHall}}, {"--players"},
                   {1, "",
                    "BHScores.dat is a folder; the door does not open it.\n"
                    "Error Opening BHScores.Dat - Exiting at Errorlevel 1\n"}},
        ResultCase{"the Hall's lock file cannot be made", bothFiles, {"--merge=mary jones,john smith"},
                   {1, "", "Cannot use the lock file HofK.daX: it cannot be made.\nExiting at Errorlevel 1\n"},
                   "HofK.daX"},
        // The report is printed, and the refusal said apart from it.
        ResultCase{"a repair without the Hall", {{"BHScores.dat", john + "torn"}}, {"--check", "--repair"},
                   {1,
                    "BHScores.dat: its length, 46 bytes, is not a whole number of 42-byte records: the last 4 "
                    "bytes are a record cut short\n"
                    "HofK.dat does not exist (a door makes it at its first start)\n"
                    "BHScores.dat 1 record, HofK.dat not there: 2 problems, 1 of which --check --repair can mend.\n",
                    "brambleholt: a repair needs both files there and readable; nothing changed\n"}}),
    [](const auto& info) { return testing::caseName(info.param.what); });

}  // namespace
}  // namespace bh
