// The picture and the drop file as something other than a plain file: a FIFO
// nobody writes to, a link to a device that never ends, a file far longer
// than the door reads. The door neither blocks nor reads without bound.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "door/dropfiles/drop_files.h"
#include "game/title_screen.h"
#include "platform/host_files.h"
#include "support/bounded_child.h"
#include "support/scratch_folder.h"
#include "support/test_door.h"

namespace bh {
namespace {

namespace fs = std::filesystem;

enum class Kind { fifo, endlessDevice, folder };

struct SpecialFileCase {
  const char* what;
  const char* name;
  Kind kind;
  std::function<void(Context&)> read;
  int exitCode;
  const char* shown;   // on the local console
  const char* logged;  // in the session log; nullptr: nothing is asked of it
};

std::string screen(TestDoor& d) {
  std::string all;
  for (int row = 1; row <= 25; ++row) all += d.console.rowText(row) + "\n";
  return all;
}

TEST(SpecialFiles, AreRefusedWithoutBlockingOrEndlessReading) {
  const auto readDoorSys = [](Context& ctx) { readDropFile(ctx.dropFileReading); };
  const SpecialFileCase cases[] = {
      // Every picture that is not a regular file ends the door alike, and says why.
      {"picture as a FIFO", "BHOLT.Ans", Kind::fifo, [](Context& ctx) { loadScreenFile(ctx.dataFiles, "BHOLT"); }, 11,
       "Error: Opening data file... Please notify Sysop.",
       "failure: BHOLT.Ans is not a regular file (a device, FIFO or socket). (looked for "},
      {"picture linked to /dev/zero", "BHOLT.Ans", Kind::endlessDevice,
       [](Context& ctx) { loadScreenFile(ctx.dataFiles, "BHOLT"); }, 11, "Error: Opening data file... Please notify Sysop.",
       "failure: BHOLT.Ans is not a regular file (a device, FIFO or socket). (looked for "},
      {"picture as a folder", "BHOLT.Ans", Kind::folder, [](Context& ctx) { loadScreenFile(ctx.dataFiles, "BHOLT"); }, 11,
       "BHOLT.Ans is a folder, not a picture file.", "failure: BHOLT.Ans is a folder, not a picture file. (looked for "},
      {"DOOR.SYS as a FIFO", "DOOR.SYS", Kind::fifo, readDoorSys, 0, "Cannot load DOOR.SYS", nullptr},
      {"DOOR.SYS linked to /dev/zero", "DOOR.SYS", Kind::endlessDevice, readDoorSys, 0, "Cannot load DOOR.SYS",
       nullptr},
  };
  for (const SpecialFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchFolder scratch("special");
    const std::string root = scratch.string();
    const std::string path = root + "/" + c.name;
    if (c.kind == Kind::fifo) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    } else if (c.kind == Kind::folder) {
      fs::create_directory(path);
    } else {
      fs::create_symlink("/dev/zero", path);
    }
    const ChildResult r = runBounded([&](std::string& said) {
      TestDoor d;
      HostFileSystem host(root);
      d.ctx.platform.files = &host;
      d.ctx.door.bbsType = BbsType::doorSys;
      const int code = runWithExitSteps(d.ctx.exit, [&] { c.read(d.ctx); });
      said = screen(d) + d.log.files["BHOLT.LOG"];
      return code;
    }, 20000, 1024);
    ASSERT_TRUE(r.exitCode.has_value()) << "the door blocked or read on and on";
    EXPECT_EQ(*r.exitCode, c.exitCode);
    EXPECT_NE(r.said.find(c.shown), std::string::npos) << r.said;
    if (c.logged != nullptr) {
      EXPECT_NE(r.said.find(c.logged), std::string::npos) << r.said;
    }
  }
}

TEST(SpecialFiles, APictureOfLongLinesIsReadAsFarAsItIsShown) {
  const ScratchFolder scratch("special");
  const std::string root = scratch.string();
  {
    std::ofstream out(root + "/BHOLT.Ans", std::ios::binary);
    for (int i = 0; i < 30; ++i) out << std::string(1000, static_cast<char>('A' + i % 26)) << "\r\n";
    out << std::string(2 * 1024 * 1024, 'z');  // far past anything shown, with no line end
  }
  TestDoor d;
  HostFileSystem host(root);
  d.ctx.platform.files = &host;
  std::vector<std::string> lines;
  EXPECT_EQ(runWithExitSteps(d.ctx.exit, [&] { lines = loadScreenFile(d.ctx.dataFiles, "BHOLT"); }), 0);
  ASSERT_EQ(lines.size(), maxScreenLines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], std::string(255, static_cast<char>('A' + i % 26))) << i;
  }
}

}  // namespace
}  // namespace bh
