// A caller's name is seen by every later caller: whatever control bytes a
// drop file, the local keyboard or an edited data file puts into one, none of
// them reaches a terminal.
#include <gtest/gtest.h>

#include <string>

#include "door/run/clean_name.h"
#include "door/dropfiles/drop_file_fixtures.h"
#include "door/dropfiles/drop_files.h"
#include "records/hall_of_kings.h"
#include "records/records_fixture.h"
#include "records/score_file.h"
#include "records/top_board.h"

namespace bh {
namespace {

using testing::hallBytes;
using testing::RecordsDoor;
using testing::scoreBytes;

// Screen clear, a window-title OSC ended by BEL, and a DCS query ended by ST.
const std::string hostileName = "ev\x1b[2Jil \x1b]0;PWN\x07\x1bP+q\x1b\\x\x7f";
// What is left of it once upper-cased and split (the last name loses its spaces).
const std::string cleanedName = "EV[2JIL ]0;PWNP+Q\\X";

// Control sequences a name could smuggle in; the door's own output has none of them.
void expectNoneSmuggled(const std::string& sent) {
  for (std::string bad : {"\x1b]", "\x1bP", "\x07", "\x1b\\", "\x1b[2J", "\x7f"}) {
    EXPECT_EQ(sent.find(bad), std::string::npos) << "sent: " << ::testing::PrintToString(sent);
  }
}

TEST(CleanName, DropsControlCharactersOnly) {
  EXPECT_EQ(cleanName(std::string("A\0B\x1f\x20`4\x7e\x7f\x80\xff", 11)), "AB `4~\x80\xff");
}

TEST(HostileNames, ASecondCallerSeesTheNameInertAtTheTop15) {
  MemoryFileSystem shared;
  {
    RecordsDoor first("", "");
    first.ctx.args = {"1"};
    first.ctx.door.bbsType = BbsType::doorSys;
    first.files.put("DOOR.SYS", textFile({{1, "COM1:"}, {10, hostileName}}));
    ASSERT_EQ(first.run([](Context& ctx) {
      readDropFile(ctx.dropFileReading);
      prepareScoreFiles(ctx.playerRecords);
    }), 0);
    EXPECT_EQ(first.scores(), scoreBytes(cleanedName.substr(0, 35), 0, 0));
    shared.put("BHScores.dat", first.scores());
  }
  RecordsDoor second("JANE", "DOE");
  TestDoor::remote(second);
  second.files.put("BHScores.dat", shared.get("BHScores.dat"));
  second.ctx.game.quitRequested = true;  // drawn without its wait
  ASSERT_EQ(second.run(loadScoreTable), 0);
  EXPECT_NE(second.serial.sent.find(cleanedName.substr(0, 19)), std::string::npos);
  expectNoneSmuggled(second.serial.sent);
}

TEST(HostileNames, FilesWrittenByOthersAreShownInert) {
  RecordsDoor d;
  TestDoor::remote(d);
  const std::string dirty = "EV\x1b[2JIL\x1b]0;X\x07";
  d.files.put("BHScores.dat", scoreBytes(dirty, 5, 1) + scoreBytes("JOHN SMITH", 1, 1));
  d.files.put("HofK.dat", hallBytes(dirty, "1\x1bP0"));
  d.ctx.game.quitRequested = true;
  ASSERT_EQ(d.run([](Context& ctx) {
    loadScoreTable(ctx.recordPanels);
    loadHallTable(ctx.dataFiles, ctx.records);
    drawHallRow(ctx.recordPanels, 1);
  }), 0);
  EXPECT_NE(d.serial.sent.find("EV[2JIL]0;X"), std::string::npos);
  EXPECT_NE(d.serial.sent.find("1P0"), std::string::npos);
  expectNoneSmuggled(d.serial.sent);
}

TEST(HostileNames, AStoredDirtyNameIsStillThePlayersAndIsSavedClean) {
  RecordsDoor d("JOHN", "SMITH");
  d.files.put("BHScores.dat", scoreBytes("JOHN\x1b SMITH", 70, 2));
  ASSERT_EQ(d.run([](Context& ctx) {
    loadPlayerRecord(ctx.playerRecords);
    ctx.records.playerTotal += 10;
    savePlayerRecord(ctx.playerRecords);
  }), 0);
  EXPECT_EQ(d.scores(), scoreBytes("JOHN SMITH", 80, 2));
}

}  // namespace
}  // namespace bh
