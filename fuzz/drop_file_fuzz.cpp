// Any bytes as the drop file of any kind: the first byte picks the BBS type,
// the rest is the file, under every drop-file name. The readers end normally
// or through the program's exit path, and the record keeps its rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/dropfiles/drop_files.h"
#include "support/test_door.h"

namespace {

// The local logon reads the keyboard and DOOR32.SYS takes over descriptors;
// neither reads a file these bytes could reach.
constexpr bh::BbsType fuzzedTypes[] = {
    bh::BbsType::none,    bh::BbsType::wildcat, bh::BbsType::quick,   bh::BbsType::pcb12,
    bh::BbsType::wwiv,    bh::BbsType::pcb15,   bh::BbsType::qbbs,    bh::BbsType::phoenix,
    bh::BbsType::rbbs1,   bh::BbsType::pcb14,   bh::BbsType::doorSys, bh::BbsType::spitfire,
    bh::BbsType::twoAm,   bh::BbsType::triBbs,
};

constexpr const char* dropFileNames[] = {
    "DOOR.SYS",   "SFDOORS.DAT",  "JUMPER.DAT",   "TRIBBS.SYS", "CHAIN.TXT",
    "INFO.BBS",   "CALLINFO.BBS", "DORINFO1.DEF", "PCBOARD.SYS",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  bh::TestDoor d;
  d.ctx.args = {"1"};
  d.ctx.door.bbsType = fuzzedTypes[data[0] % std::size(fuzzedTypes)];
  d.ctx.door.maxMinutes = static_cast<std::uint16_t>(data[0] * 7);
  std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
  for (const char* name : dropFileNames) d.files.put(name, file);
  bool finished = false;
  bh::runWithExitSteps(d.ctx.exit, [&finished, &ctx = d.ctx] {
    bh::readDropFile(ctx.dropFileReading);
    finished = true;
  });
  const bh::DoorInfo& door = d.ctx.door;
  if (finished) {
    if (door.ansiCapable != (door.graphicsMode >= 3)) __builtin_trap();
    if (door.minutesLeft > static_cast<int>(door.maxMinutes)) __builtin_trap();
    if (door.nodeNumber != 1) __builtin_trap();
  }
  if (door.userFirstName.size() > 30 || door.userLastName.size() > 30 || door.bbsName.size() > 70) __builtin_trap();
  return 0;
}
