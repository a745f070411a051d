// readDropFile: the reader that the BBS type selects, then what every drop
// file shares: the node number, upper-case names, the ANSI flag and the cap
// on the caller's minutes.
#include "door/dropfiles/drop_files.h"

#include "door/run/clean_name.h"
#include "door/dropfiles/door32_drop_file.h"
#include "door/dropfiles/drop_file_readers.h"
#include "door/dropfiles/drop_file_reading.h"
#include "door/config/node_argument.h"
#include "door/dropfiles/server_caller.h"

namespace bh {

namespace {

// The types with no drop file read nothing; their caller is known otherwise.
void readNoDropFile(DropFileReading&) {}

// A row per row of bbsTypes, in its order: a new type without a reader does
// not compile.
constexpr DropFileReaderRow dropFileReaders[] = {
    {BbsType::none, readNoDropFile},
    {BbsType::local, [](DropFileReading& r) { r.localLogon(); }},
    {BbsType::wildcat, readCallInfoBbs},
    {BbsType::quick, readDorinfo},
    {BbsType::pcb12, readPcBoard12},
    {BbsType::wwiv, readChainTxt},
    {BbsType::pcb15, [](DropFileReading& c) { readPcBoard15(c, true); }},
    {BbsType::qbbs, readDorinfo},
    {BbsType::phoenix, readInfoBbs},
    {BbsType::rbbs1, readDorinfo},
    {BbsType::pcb14, [](DropFileReading& c) { readPcBoard15(c, false); }},
    {BbsType::doorSys, readDoorSys},
    {BbsType::spitfire, readSfDoorsDat},
    {BbsType::twoAm, readJumperDat},
    {BbsType::triBbs, readTriBbsSys},
    {BbsType::door32, readDoor32Sys},
    {BbsType::server, readServerCaller},
};
static_assert(readsEveryBbsType(dropFileReaders), "every row of bbsTypes needs its reader, in the same order");

std::uint8_t nodeFromFirstParameter(const DropFileReading& reading) {
  if (reading.args.empty()) return 0;
  NodeArgument node = parseNodeArgument(reading.args.front());
  return node.valid ? static_cast<std::uint8_t>(node.nodeNumber) : 0;
}

}  // namespace

void readDropFile(DropFileReading& reading) {
  DoorInfo& door = reading.door;
  door.baudRate = 0;
  door.nodeNumber = nodeFromFirstParameter(reading);
  if (static_cast<std::size_t>(door.bbsType) < std::size(dropFileReaders))
    dropFileReaders[static_cast<std::size_t>(door.bbsType)].read(reading);
  door.userFirstName = cleanName(upperText(door.userFirstName));
  door.userLastName = cleanName(upperText(door.userLastName));
  door.nodeNumber = nodeFromFirstParameter(reading);
  door.ansiCapable = door.graphicsMode >= 3;
  if (door.minutesLeft > static_cast<int>(door.maxMinutes)) {
    door.minutesLeft = static_cast<std::int16_t>(door.maxMinutes);
  }
}

}  // namespace bh
