/*
 * Checks that takeLongOptions strips the options it knows from an argument list, records the link
 * choices in a LinkOptions and hands back the rest of its findings in a LongOptions. Table rows
 * give the arguments, the arguments that must be left over and the expected fields; an option that
 * cannot be used sets an error text but is still taken out. The last tests run applyLinkOverride
 * on a TestDoor, where a link given on the command line beats a drop file's local mode unless /L
 * is among the arguments.
 */
#include "door/config/long_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/test_door.h"

namespace bh {
namespace {

// Rows fill this struct by position, and neighbouring bools swap without a compile error. A new
// field belongs at the end with a default, so that the shorter rows keep their meaning.
struct OptionCase {
  std::vector<std::string> args;
  std::vector<std::string> kept;
  std::string link;  // empty: no link given
  // True once the link names its protocol: ",raw" sets it with telnet false, ",telnet" sets both,
  // and ",rlogin" and ",websocket" set it with telnet false. A bare "fd:5" leaves it false.
  bool telnetChosen;
  bool telnet;
  bool utf8;
  bool version;
  bool error;
  bool rlogin = false;
  bool nodeFromPool = false;
  bool websocket = false;
  std::string webFolder = {};
};

class LongOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(LongOptionsTest, TakesLongOptionsOutAndKeepsTheRestInOrder) {
  const OptionCase& c = GetParam();
  // takeLongOptions edits the vector it is given, and the row is const, so it gets a copy.
  std::vector<std::string> args = c.args;
  LinkOptions link;
  const LongOptions result = takeLongOptions(args, link);
  EXPECT_EQ(args, c.kept);
  // An empty link in a row covers a missing option and a refused one alike: after --link=fd:x both
  // linkGiven and link must look as if nothing had been given.
  EXPECT_EQ(link.linkGiven, !c.link.empty());
  EXPECT_EQ(link.link, c.link);
  EXPECT_EQ(link.telnetChosen, c.telnetChosen);
  EXPECT_EQ(link.telnet, c.telnet);
  EXPECT_EQ(link.utf8, c.utf8);
  EXPECT_EQ(result.version, c.version);
  EXPECT_EQ(link.rlogin, c.rlogin);
  EXPECT_EQ(result.nodeFromPool, c.nodeFromPool);
  EXPECT_EQ(link.websocket, c.websocket);
  EXPECT_EQ(link.webFolder, c.webFolder);
  // Only the presence of an error is compared; its wording is printed when the check fails.
  EXPECT_EQ(!result.error.empty(), c.error) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongOptionsTest,
    ::testing::Values(
        OptionCase{{"3", "/B2400"}, {"3", "/B2400"}, "", false, false, false, false, false},
        OptionCase{{"--link=stdio", "3", "/M"}, {"3", "/M"}, "stdio", false, false, false, false, false},
        OptionCase{{"3", "--link=fd:5", "/P/bbs/"}, {"3", "/P/bbs/"}, "fd:5", false, false, false, false, false},
        OptionCase{{"3", "--link=fd:5,raw"}, {"3"}, "fd:5", true, false, false, false, false},
        OptionCase{{"3", "--link=tcp:127.0.0.1:2323,telnet"}, {"3"}, "tcp:127.0.0.1:2323", true, true, false, false, false},
        OptionCase{{"3", "--link=tcp:[::1]:23"}, {"3"}, "tcp:[::1]:23", false, false, false, false, false},
        OptionCase{{"1", "--link=serial:/dev/ttyUSB0", "--charset=utf8"}, {"1"}, "serial:/dev/ttyUSB0", false, false, true, false, false},
        OptionCase{{"--version"}, {}, "", false, false, false, true, false},
        OptionCase{{"--node=auto", "--link=stdio,rlogin"}, {}, "stdio", true, false, false, false, false, true, true},
        OptionCase{{"--link=fd:3,rlogin", "/MX"}, {"/MX"}, "fd:3", true, false, false, false, false, true, false},
        OptionCase{{"--node=auto", "--link=stdio,websocket", "--web=/srv/bh"}, {}, "stdio", true, false, false, false,
                   false, false, true, true, "/srv/bh"},
        OptionCase{{"--node=7"}, {}, "", false, false, false, false, true},
        OptionCase{{"--link=stdio,websocket", "--web="}, {}, "stdio", true, false, false, false, true, false, false,
                   true},
        // Unusable options are reported; the parameters are still taken apart.
        OptionCase{{"3", "--link=fd:x"}, {"3"}, "", false, false, false, false, true},
        OptionCase{{"3", "--link=fd:"}, {"3"}, "", false, false, false, false, true},
        OptionCase{{"3", "--link=tcp:host"}, {"3"}, "", false, false, false, false, true},
        OptionCase{{"3", "--link=tcp:host:70000"}, {"3"}, "", false, false, false, false, true},
        OptionCase{{"3", "--link=serial:"}, {"3"}, "", false, false, false, false, true},
        OptionCase{{"3", "--link=stdio2"}, {"3"}, "", false, false, false, false, true},
        OptionCase{{"3", "--link=modem"}, {"3"}, "", false, false, false, false, true},
        OptionCase{{"3", "--charset=latin1"}, {"3"}, "", false, false, false, false, true},
        OptionCase{{"3", "--colour"}, {"3"}, "", false, false, false, false, true}),
    [](const ::testing::TestParamInfo<OptionCase>& info) {
      // GoogleTest wants a unique name for each case of a suite, and the name comes from the
      // arguments alone, so two rows must not have the same arguments.
      std::string args;
      for (const auto& a : info.param.args) args += a + " ";
      return testing::caseName(args);
    });

TEST(LongOptions, ScreenReaderIsTakenOutWhereverItStands) {
  for (const std::vector<std::string>& given :
       {std::vector<std::string>{"--screen-reader", "3"}, std::vector<std::string>{"3", "/L", "--screen-reader"}}) {
    std::vector<std::string> args = given;
    LinkOptions link;
    const LongOptions result = takeLongOptions(args, link);
    EXPECT_TRUE(result.screenReader);
    EXPECT_TRUE(result.error.empty()) << result.error;
    // The number must end up first whether the option stood before it or after it.
    EXPECT_EQ(args.front(), "3");
    EXPECT_EQ(std::find(args.begin(), args.end(), "--screen-reader"), args.end());
  }
  std::vector<std::string> args{"3", "--screen-readers"};
  LinkOptions link;
  EXPECT_FALSE(takeLongOptions(args, link).error.empty()) << "only the whole word";
}

TEST(LongOptions, HelpLogAndDropFile) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> kept;
    bool help;
    // Empty when the option is absent or has no usable value. "off" arrives as plain text, with no
    // special treatment at this stage.
    std::optional<std::string> log;
    std::optional<std::string> dropFile;
    // An empty --log= is only a warning, whereas an empty --dropfile= is an error, as is either
    // option without its equals sign.
    bool warning;
    bool error;
  } cases[] = {
      {{"--help"}, {}, true, {}, {}, false, false},
      {{"-h"}, {}, true, {}, {}, false, false},
      {{"3", "-h", "/L"}, {"3", "/L"}, true, {}, {}, false, false},
      {{"3", "--log=/var/log/bh.log"}, {"3"}, false, "/var/log/bh.log", {}, false, false},
      {{"3", "--log=off"}, {"3"}, false, "off", {}, false, false},
      {{"3", "--log="}, {"3"}, false, {}, {}, true, false},
      {{"3", "--dropfile=/bbs/n3/door32.sys", "/B19200"}, {"3", "/B19200"}, false, {}, "/bbs/n3/door32.sys", false, false},
      {{"3", "--dropfile="}, {"3"}, false, {}, {}, false, true},
      {{"3", "--dropfile"}, {"3"}, false, {}, {}, false, true},
      {{"3", "--log"}, {"3"}, false, {}, {}, false, true},
      {{"3", "--helpme"}, {"3"}, false, {}, {}, false, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    LinkOptions link;
    const LongOptions result = takeLongOptions(args, link);
    // A failing row is named by its last argument, so args must not be empty in this table.
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(args, c.kept);
    EXPECT_EQ(result.help, c.help);
    EXPECT_EQ(result.log, c.log);
    EXPECT_EQ(result.dropFile, c.dropFile);
    EXPECT_EQ(!result.warning.empty(), c.warning);
    EXPECT_EQ(!result.error.empty(), c.error);
  }
}

TEST(LongOptions, TheLastCharsetOptionCounts) {
  struct Case {
    std::vector<std::string> args;
    // At most one of the two is true. A later option clears the earlier choice: auto followed by
    // utf8 gives utf8 alone, and auto followed by cp437 leaves both false.
    bool utf8, charsetAuto;
  };
  const Case cases[] = {
      {{"3"}, false, false},
      {{"3", "--charset=auto"}, false, true},
      {{"3", "--charset=auto", "--charset=utf8"}, true, false},
      {{"3", "--charset=utf8", "--charset=auto"}, false, true},
      {{"3", "--charset=auto", "--charset=cp437"}, false, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    LinkOptions link;
    EXPECT_TRUE(takeLongOptions(args, link).error.empty());
    EXPECT_EQ(link.utf8, c.utf8) << c.args.back();
    EXPECT_EQ(link.charsetAuto, c.charsetAuto) << c.args.back();
  }
}

TEST(DefaultSerialLink, ComPortNIsTtySNMinusOne) {
  // COM ports count from 1 and the ttyS devices from 0, hence port 4 and ttyS3.
  EXPECT_EQ(defaultSerialLink(1), "serial:/dev/ttyS0");
  EXPECT_EQ(defaultSerialLink(4), "serial:/dev/ttyS3");
}

TEST(LinkOverride, GivenLinkPutsTheCallerOnItEvenWhenTheDropFileSaidLocal) {
  TestDoor d;
  d.ctx.args = {"3"};
  d.ctx.link.linkGiven = true;
  d.ctx.link.link = "stdio";
  // The state that a drop file for a local caller leaves behind: local mode and no port.
  d.ctx.door.localMode = true;
  d.ctx.door.comPort = 0;
  applyLinkOverride(d.ctx.link, d.ctx.args, d.ctx.door);
  EXPECT_FALSE(d.ctx.door.localMode);
  // Port 0 would still mean no port, so the override replaces it with 1.
  EXPECT_EQ(d.ctx.door.comPort, 1);

  d.ctx.door.comPort = 2;  // a port the drop file named is kept
  applyLinkOverride(d.ctx.link, d.ctx.args, d.ctx.door);
  EXPECT_EQ(d.ctx.door.comPort, 2);
}

TEST(LinkOverride, NothingChangesWithoutALinkOrForALocalGame) {
  TestDoor d;
  d.ctx.args = {"3"};
  d.ctx.door.localMode = true;
  // linkGiven is still false here, so the door must stay as it was.
  applyLinkOverride(d.ctx.link, d.ctx.args, d.ctx.door);
  EXPECT_TRUE(d.ctx.door.localMode);

  // /L asks for a local game and wins over the link: local mode stays on and the port is not
  // raised from 0 to 1.
  d.ctx.args = {"/L"};
  d.ctx.link.linkGiven = true;
  d.ctx.link.link = "stdio";
  applyLinkOverride(d.ctx.link, d.ctx.args, d.ctx.door);
  EXPECT_TRUE(d.ctx.door.localMode);
  EXPECT_EQ(d.ctx.door.comPort, 0);
}

}  // namespace
}  // namespace bh
