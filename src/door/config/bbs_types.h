// The BBS types in one table, a row per type with what the door knows of it:
// the words BBSTYPE takes for it (the session log names a type by its first),
// the name of the drop file its BBS writes, and whether a drop file of that
// name given by --dropfile is read as this type. The drop-file readers hold a
// row per type of this table as well, checked against it when they compile.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "door/config/door_info.h"

namespace bh {

struct BbsTypeFacts {
  BbsType type;
  // The first is the type's name, a second one another name its BBS
  // packages were known by; empty when there is none.
  std::array<std::string_view, 2> words;
  // In upper case; "n" in DORINFOn.DEF stands for one digit or letter.
  // Empty for the types that read no drop file.
  std::string_view dropFile;
  // A drop file of that name named by --dropfile is read as this type (of
  // the types sharing a file, one reads it; PCBOARD.SYS's record then tells
  // 12.x from 14/15).
  bool readsNamedFile = false;
};

// In the order of the type's codes: row n is the type whose code is n.
inline constexpr std::array<BbsTypeFacts, 17> bbsTypes{{
    {BbsType::none, {"none", ""}, "", false},
    {BbsType::local, {"LOCAL", ""}, "", false},
    {BbsType::wildcat, {"WILDCAT", ""}, "CALLINFO.BBS", true},
    {BbsType::quick, {"QUICK", ""}, "DORINFOn.DEF", false},
    {BbsType::pcb12, {"PCB12", ""}, "PCBOARD.SYS", true},
    {BbsType::wwiv, {"WWIV", ""}, "CHAIN.TXT", true},
    {BbsType::pcb15, {"PCB15", ""}, "PCBOARD.SYS", false},
    {BbsType::qbbs, {"QBBS", "RBBS"}, "DORINFOn.DEF", true},
    {BbsType::phoenix, {"PHOENIX", ""}, "INFO.BBS", true},
    {BbsType::rbbs1, {"RBBS1", "QBBS1"}, "DORINFO1.DEF", false},
    {BbsType::pcb14, {"PCB14", ""}, "PCBOARD.SYS", false},
    {BbsType::doorSys, {"DOORSYS", ""}, "DOOR.SYS", true},
    {BbsType::spitfire, {"SPITFIRE", ""}, "SFDOORS.DAT", true},
    {BbsType::twoAm, {"2AM", ""}, "JUMPER.DAT", true},
    {BbsType::triBbs, {"TRIBBS", ""}, "TRIBBS.SYS", true},
    {BbsType::door32, {"DOOR32", ""}, "DOOR32.SYS", true},
    {BbsType::server, {"SERVER", ""}, "", false},
}};

constexpr bool rowsInCodeOrder() {
  for (std::size_t i = 0; i < bbsTypes.size(); ++i)
    if (static_cast<std::size_t>(bbsTypes[i].type) != i) return false;
  return true;
}
static_assert(rowsInCodeOrder(), "row n of bbsTypes must be the type whose code is n");

// The type's row; every type has one.
constexpr const BbsTypeFacts& bbsTypeFacts(BbsType type) { return bbsTypes[static_cast<std::size_t>(type)]; }

// The type a control file's word names (as written: upper case), if any.
std::optional<BbsType> bbsTypeOfWord(std::string_view word);
// The type's name: its first word, "none" for no type (/F or /H).
std::string bbsTypeName(BbsType type);
// Every word BBSTYPE takes, as a list for a message: "LOCAL, WILDCAT, … or SERVER".
std::string bbsTypeWordList();
// The type a drop file of this name (upper case, no folder) is read as when
// --dropfile names it; PCBOARD.SYS gives pcb12, whose record may say 14/15.
std::optional<BbsType> bbsTypeOfDropFileName(std::string_view name);

}  // namespace bh
