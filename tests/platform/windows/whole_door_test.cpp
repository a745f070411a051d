// The whole Windows door from the caller's side: the real program, handed a
// caller on a real socket through DOOR32.SYS as a Windows BBS hands one over.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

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

// The caller goes from the title to the board and hangs up there: the door
// ends the normal way and his record is saved.
void hangUpAtTheBoard(Door32Launcher& door) {
  ASSERT_TRUE(door.started());
  std::string seen;
  ASSERT_TRUE(door.caller().receiveUntil(seen, titlePrompt, promptMs)) << seen;
  door.caller().send("\r");
  ASSERT_TRUE(door.caller().receiveUntil(seen, boardLegend, promptMs)) << seen;
  door.caller().closeCaller();
  EXPECT_EQ(door.waitExit(promptMs), 0);
  expectRecordSaved(door);
}

// Either kind of socket a BBS may make: socket()'s, overlapped, or
// WSASocket's without the overlapped flag.
class HandedSocket : public ::testing::TestWithParam<SocketPair::Kind> {};

TEST_P(HandedSocket, ACallerOnItPlaysToTheBoardQuitsAndIsSaved) {
  Door32Launcher door(BH_DOOR_BINARY, BH_DATA_DIR, std::nullopt, {}, GetParam());
  ASSERT_TRUE(door.started());
  std::string seen;
  // Telnet on the socket: WILL ECHO, and the caller is asked his terminal
  // type, which he names.
  ASSERT_TRUE(door.caller().receiveUntil(seen, "\xff\xfd\x18", promptMs)) << seen;
  EXPECT_NE(seen.find("\xff\xfb\x01"), std::string::npos) << seen;
  door.caller().send("\xff\xfb\x18");
  ASSERT_TRUE(door.caller().receiveUntil(seen, "\xff\xfa\x18\x01\xff\xf0", promptMs)) << seen;
  door.caller().send(std::string("\xff\xfa\x18\x00", 4) + "ANSI\xff\xf0");
  ASSERT_TRUE(door.caller().receiveUntil(seen, titlePrompt, promptMs)) << seen;
  door.caller().send("\r");
  ASSERT_TRUE(door.caller().receiveUntil(seen, boardLegend, promptMs)) << seen;
  EXPECT_TRUE(door.quitFromTheBoard(seen, promptMs)) << seen;
  expectRecordSaved(door);
  const std::string log = fileText(door.folder() / "BHOLT.LOG");
  EXPECT_NE(log.find("start: link handle "), std::string::npos) << log;  // as Windows names it, not fd:N
}

TEST_P(HandedSocket, AHangUpAtTheBoardEndsTheDoorTheNormalWay) {
  Door32Launcher door(BH_DOOR_BINARY, BH_DATA_DIR, std::nullopt, {}, GetParam());
  hangUpAtTheBoard(door);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HandedSocket,
                         ::testing::Values(SocketPair::Kind::overlapped, SocketPair::Kind::synchronous),
                         [](const auto& info) {
                           return info.param == SocketPair::Kind::overlapped ? "overlapped" : "synchronous";
                         });

// A score file's lock file left behind read-only by a crashed door is no
// one's lock: the door takes it and starts at once, as on Linux, and the
// caller plays and is saved.
TEST(WholeWindowsDoor, AReadOnlyLeftoverLockFileHoldsNothingUp) {
  Door32Launcher door(BH_DOOR_BINARY, BH_DATA_DIR, std::nullopt, [](const std::filesystem::path& folder) {
    std::ofstream(folder / "BHScores.daX") << "";
    SetFileAttributesW((folder / "BHScores.daX").wstring().c_str(), FILE_ATTRIBUTE_READONLY);
  });
  hangUpAtTheBoard(door);  // and the leftover lock file gone with the door's own
}

// A DOOR32.SYS that names no usable socket is the BBS's set-up fault: the
// door says which handle and what it is, in BHOLT.LOG and on its console,
// and ends at once (the exit code of a port that cannot be opened) instead
// of playing on its own standard I/O. All the doors start together, so the
// table costs one door's start under Wine.
TEST(WholeWindowsDoor, AHandleThatIsNoSocketIsAStartupFailureNamingIt) {
  ScratchFolder scratch("handles");
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE file = CreateFileW((scratch.path() / "not-a-socket").wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                            &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string fileHandle = std::to_string(reinterpret_cast<std::uintptr_t>(file));
  struct Case {
    std::string line;  // DOOR32.SYS line 2
    std::string said;  // the start-up failure, after "start-up failure: "
  };
  const Case cases[] = {
      {"-1", "DOOR32.SYS handle -1 is not an open handle"},
      {"99999", "DOOR32.SYS handle 99999 is not an open handle"},
      {"abc", "DOOR32.SYS handle abc is not a number"},
      {fileHandle, "DOOR32.SYS handle " + fileHandle + " is not a socket: it is a file or a pipe"},
  };
  std::vector<std::unique_ptr<Door32Launcher>> doors;
  for (const Case& c : cases) {
    doors.push_back(std::make_unique<Door32Launcher>(BH_DOOR_BINARY, BH_DATA_DIR, c.line));
    ASSERT_TRUE(doors.back()->started()) << c.line;
  }
  CloseHandle(file);
  for (std::size_t i = 0; i < doors.size(); ++i) {
    SCOPED_TRACE(cases[i].line);
    EXPECT_EQ(doors[i]->waitExit(promptMs), 0);
    const std::string log = fileText(doors[i]->folder() / "BHOLT.LOG");
    EXPECT_NE(log.find("start-up failure: " + cases[i].said), std::string::npos) << log;
    EXPECT_EQ(log.find("link stdio"), std::string::npos) << log;
    // Windows' line ends, every one of them.
    std::size_t crlfs = 0;
    for (std::size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2)) ++crlfs;
    EXPECT_GE(crlfs, 2u) << log;  // the start-up failure's line and the end's
    EXPECT_EQ(static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')), crlfs) << log;
  }
}

}  // namespace
}  // namespace bh::wintest
