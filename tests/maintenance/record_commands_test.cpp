// The record commands' command line: which parameters make one, and what is
// refused with a usage error (exit code 2) before any file is touched.
#include "maintenance/record_commands.h"

#include <gtest/gtest.h>

namespace bh {
namespace {

TEST(RecordCommandLine, NamesOneCommandOrSaysWhyNot) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // empty: accepted
    std::vector<std::string> names{};
  };
  const Case cases[] = {
      {{"--players"}, ""},
      {{"--players=John Smith", "--dir=/srv/door", "--log=off"}, "", {"John Smith"}},
      {{"--rename=OLD NAME,NEW NAME", "--yes"}, "", {"OLD NAME", "NEW NAME"}},
      // A name has no comma: a third part would make one no tool reaches again.
      {{"--merge=A,B,C"}, "--merge takes two names, and a name has no comma: --merge=FROM,INTO"},
      {{"--rename=MARY JONES,Mary,Smith"}, "--rename takes two names, and a name has no comma: --rename=OLD,NEW"},
      {{"--check", "--repair"}, ""},
      {{"--players="}, "--players= names no player"},
      {{"--remove"}, "--remove needs a player's name: --remove=NAME"},
      {{"--rename=OLD"}, "--rename needs two names: --rename=OLD,NEW"},
      {{"--merge=,B"}, "--merge needs two names: --merge=FROM,INTO"},
      {{"--new-season=now"}, "--new-season takes no value"},
      {{"--remove=A", "--reset=B"}, "one command at a time: --remove and --reset"},
      {{"--players", "--repair"}, "--repair goes with --check only"},
      {{"--check", "3"}, "\"3\" does not go with the record commands"},
      {{"--check", "--link=stdio"}, "\"--link=stdio\" does not go with the record commands"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(isRecordCommand(c.args)) << c.args[0];
    const RecordCommand command = parseRecordCommand(c.args);
    EXPECT_EQ(command.error, c.error) << c.args[0];
    if (c.error.empty()) {
      EXPECT_NE(command.run, nullptr) << c.args[0];
      EXPECT_EQ(command.names, c.names) << c.args[0];
    }
  }
  const RecordCommand folder = parseRecordCommand({"--check", "--dir=/srv/door", "--log=/var/log/bh.log"});
  EXPECT_EQ(folder.folder, "/srv/door");
  EXPECT_EQ(folder.log, "/var/log/bh.log");
  EXPECT_FALSE(isRecordCommand({"3", "--link=stdio"}));
  EXPECT_FALSE(isRecordCommand({"--playersx"}));
}

}  // namespace
}  // namespace bh
