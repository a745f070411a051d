// The whole Windows door from the caller's side: the real program, handed a
// caller on a real socket through DOOR32.SYS as a Windows BBS hands one over.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/windows/door32_launcher.h"
#include "records/score_file.h"

namespace bh::wintest {
namespace {

constexpr int promptMs = 30000;  // Wine starts a process slowly on a loaded machine
constexpr const char* titlePrompt = "Press <ENTER> To Continue";
constexpr const char* boardLegend = "Hall Of Kings";

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The caller's record as the score file holds it: the name and 0 points, 0 games.
void expectRecordSaved(const Door32Launcher& door) {
  const std::string scores = fileText(door.folder() / "BHScores.dat");
  ASSERT_EQ(scores.size(), scoreRecordSize);
  EXPECT_EQ(scores.substr(0, 11), std::string("\x0A") + "JOHN SMITH");
  EXPECT_EQ(scores.substr(36), std::string(6, '\0'));
  EXPECT_FALSE(std::filesystem::exists(door.folder() / "BHScores.daX"));
  EXPECT_FALSE(std::filesystem::exists(door.folder() / "BHOLT.ERR"));
}

TEST(WholeWindowsDoor, ACallerOnTheHandedSocketPlaysToTheBoardQuitsAndIsSaved) {
  Door32Launcher door(BH_DOOR_BINARY, BH_DATA_DIR);
  ASSERT_TRUE(door.started());
  std::string seen;
  ASSERT_TRUE(door.caller().receiveUntil(seen, titlePrompt, promptMs)) << seen;
  EXPECT_NE(seen.find("\xff\xfb\x01"), std::string::npos);  // telnet on the socket: WILL ECHO
  door.caller().send("\r");
  ASSERT_TRUE(door.caller().receiveUntil(seen, boardLegend, promptMs)) << seen;
  door.caller().send("q");
  ASSERT_TRUE(door.caller().receiveUntil(seen, "Are you sure? (Y/n)", promptMs)) << seen;
  door.caller().send("y");
  ASSERT_TRUE(door.caller().receiveUntil(seen, "Press Any Key", promptMs)) << seen;
  door.caller().send(" ");
  EXPECT_EQ(door.waitExit(promptMs), 0);
  expectRecordSaved(door);
}

TEST(WholeWindowsDoor, AHangUpAtTheBoardEndsTheDoorTheNormalWay) {
  Door32Launcher door(BH_DOOR_BINARY, BH_DATA_DIR);
  ASSERT_TRUE(door.started());
  std::string seen;
  ASSERT_TRUE(door.caller().receiveUntil(seen, titlePrompt, promptMs)) << seen;
  door.caller().send("\r");
  ASSERT_TRUE(door.caller().receiveUntil(seen, boardLegend, promptMs)) << seen;
  door.caller().closeCaller();
  EXPECT_EQ(door.waitExit(promptMs), 0);
  expectRecordSaved(door);
}

}  // namespace
}  // namespace bh::wintest
