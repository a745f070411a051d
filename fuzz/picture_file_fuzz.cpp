// Any bytes as the picture file: read as the title reads it and sent, the
// local screen rendering it through the ANSI interpreter. Nothing crashes, at
// most 20 lines of at most 255 bytes are kept, and the caller is sent those
// bytes and nothing of the file beyond them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/title_screen.h"
#include "support/test_door.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bh::TestDoor d;
  bh::TestDoor::remote(d);
  d.files.put("BHOLT.Ans", std::string(reinterpret_cast<const char*>(data), size));
  std::size_t kept = 0;
  bh::runWithExitSteps(d.ctx.exit, [&, &ctx = d.ctx] {
    const std::vector<std::string> lines = bh::loadScreenFile(ctx.dataFiles, "BHOLT");
    if (lines.empty() || lines.size() > bh::maxScreenLines) __builtin_trap();
    for (const std::string& line : lines) {
      if (line.size() > 255) __builtin_trap();
      kept += line.size();
    }
    bh::showScreenFile(ctx.table, "BHOLT");
  });
  // The picture's lines, then "`* " gives a colour change and one space.
  if (d.serial.sent.size() > kept + 32) __builtin_trap();
  return 0;
}
