// Any bytes as the Hall of Kings file: loading and drawing the Hall, and a
// new King entering it. Nothing crashes, nothing drawn holds a control
// character of the file's, and the newcomer is in the file afterwards.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/run/clean_name.h"
#include "records/hall_of_kings.h"
#include "records/records_state.h"
#include "records/score_file.h"
#include "support/test_door.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bh::TestDoor d;
  bh::TestDoor::remote(d);
  d.ctx.door.userFirstName = "NEW";
  d.ctx.door.userLastName = "KING";
  const std::string file(reinterpret_cast<const char*>(data), size);
  d.files.put("HofK.dat", file);
  const auto record = bh::encodeScoreRecord({"NEW KING", 10400, 20});
  d.files.put("BHScores.dat", std::string(record.begin(), record.end()));
  d.keyboard.push("\r");
  bh::runWithExitSteps(d.ctx.exit, [&, &ctx = d.ctx] {
    bh::loadHallTable(ctx.dataFiles, ctx.records);
    for (int i = 1; i <= bh::hallSize; ++i) {
      const bh::HallEntry& e = ctx.records.hallTable[static_cast<std::size_t>(i)];
      if (bh::cleanName(e.name.str()) != e.name.str() || bh::cleanName(e.average.str()) != e.average.str()) {
        __builtin_trap();
      }
      if (!e.name.empty()) bh::drawHallRow(ctx.recordPanels, i);
    }
    bh::enterHall(ctx.playerRecords);
  });
  for (char c : d.serial.sent) {
    // The door's own output is ESC sequences, CR and LF; a file's BEL, BS or DEL never goes out.
    const auto u = static_cast<unsigned char>(c);
    if (u == 0x07 || u == 0x08 || u == 0x7F || u == 0x00) __builtin_trap();
  }
  const std::string after = d.files.get("HofK.dat");
  const auto newcomer = bh::encodeHallRecord({"NEW KING", "520"});
  if (after.find(std::string(newcomer.begin(), newcomer.end())) == std::string::npos) __builtin_trap();
  return 0;
}
