// Any bytes as the score file: the Top 15 reader, the caller's load and save,
// and adding a new caller. Nothing crashes, no name shown holds a control
// character, and a caller added to the file ends it in whole records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/run/clean_name.h"
#include "records/hall_of_kings.h"
#include "records/saturating.h"
#include "records/score_file.h"
#include "records/top_board.h"
#include "support/test_door.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bh::TestDoor d;
  // The caller's name comes from the first bytes, so that it sometimes matches a record.
  const std::size_t nameLength = size == 0 ? 0 : data[0] % 12;
  const std::string file(reinterpret_cast<const char*>(data), size);
  d.ctx.door.userFirstName = bh::cleanName(file.substr(size == 0 ? 0 : 1, nameLength));
  d.ctx.door.userLastName = "X";
  d.files.put("BHScores.dat", file);
  d.files.put("HofK.dat", std::string(bh::hallRecordSize, '\0'));
  bh::runWithExitSteps(d.ctx.exit, [&, &ctx = d.ctx] {
    const bh::ScoreTable table = bh::readScoreTable(ctx.dataFiles);
    if (table.count != static_cast<std::int64_t>(size / bh::scoreRecordSize)) __builtin_trap();
    for (const bh::ScoreEntry& e : table.top) {
      if (bh::cleanName(e.name) != e.name || e.name.size() > bh::storedNameLength) __builtin_trap();
    }
    bh::loadPlayerRecord(ctx.playerRecords);
    ctx.records.playerTotal = bh::addSaturating(ctx.records.playerTotal, 500);
    bh::savePlayerRecord(ctx.playerRecords);
    bh::prepareScoreFiles(ctx.playerRecords);
  });
  const std::string after = d.files.get("BHScores.dat");
  // A caller the file did not hold is appended over any partial tail.
  if (after.size() != size && after.size() % bh::scoreRecordSize != 0) __builtin_trap();
  return 0;
}
