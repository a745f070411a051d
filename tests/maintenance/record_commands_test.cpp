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

// The help's part of the record commands is made from their table: each
// form in its column, a description's later lines under its first.
TEST(RecordCommandLine, TheHelpListsEachCommandsForms) {
  const CommandUsage usage = recordCommandsUsage();
  EXPECT_EQ(usage.section,
      "Record commands, one a run, safe while doors play (a change asks for y on a\n"
      "terminal unless --yes is given, never from cron, and goes to the session log):\n"
      "  --players                  every player: name, total, games, rank, in the Top 15's order\n"
      "  --players=NAME             that one player, with his position\n"
      "  --remove=NAME              take the player out of the score file\n"
      "  --rename=OLD,NEW           rename a player (refused when NEW is a player already)\n"
      "  --merge=FROM,INTO          add FROM's total and games to INTO and remove FROM; a sum\n"
      "                             of 10,000 or more enters INTO in the Hall of Kings\n"
      "  --reset=NAME               set the player's total and games to 0\n"
      "  --new-season               keep both files as BHScores-YYYYMMDD.dat and\n"
      "                             HofK-YYYYMMDD.dat, the closing Top 15 as Top15-YYYYMMDD.txt,\n"
      "                             and start both empty\n"
      "  --check                    report damage in both files, changing nothing (exit code 0\n"
      "                             all is well, 1 something is wrong)\n"
      "  --check --repair           then mend what needs no guess, keeping copies as they were\n"
      "  --dir=FOLDER               the door's folder (default: the current directory)\n");
  // After the door's options, a blank line before the switches.
  const std::string text = usageText(usage);
  const std::size_t at = text.find(usage.section);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(text.substr(at - 61, 61), "  --version                  the program's name and version\n\n");
  EXPECT_EQ(text.substr(at + usage.section.size(), 10), "\nSwitches ");
}

}  // namespace
}  // namespace bh
