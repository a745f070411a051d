/*
 * Turns BBS words into types and back by scanning one table from the top, so the first matching
 * row decides.
 */
#include "door/config/bbs_type_words.h"

#include <array>

namespace bh {

namespace {

// A type may have several rows, and their order counts: QBBS stands before RBBS, so the type qbbs
// is named QBBS.
struct BbsWord {
  std::string_view word;
  BbsType type;
};

// A type's first word is its name; the words after it are the other names
// its BBS packages were known by.
constexpr std::array<BbsWord, 19> bbsWords{{
    {"LOCAL", BbsType::local},   {"WILDCAT", BbsType::wildcat}, {"QUICK", BbsType::quick},
    {"PCB12", BbsType::pcb12},   {"WWIV", BbsType::wwiv},       {"PCB15", BbsType::pcb15},
    {"QBBS", BbsType::qbbs},     {"RBBS", BbsType::qbbs},       {"PHOENIX", BbsType::phoenix},
    {"RBBS1", BbsType::rbbs1},   {"QBBS1", BbsType::rbbs1},     {"PCB14", BbsType::pcb14},
    {"DOORSYS", BbsType::doorSys}, {"SPITFIRE", BbsType::spitfire}, {"2AM", BbsType::twoAm},
    {"TRIBBS", BbsType::triBbs}, {"DOOR32", BbsType::door32},   {"SERVER", BbsType::server},
    {"none", BbsType::none},
}};

}  // namespace

std::optional<BbsType> bbsTypeOfWord(std::string_view word) {
  // The match is exact, case included; the word none is refused although it has a row.
  for (const BbsWord& w : bbsWords)
    if (w.word == word && w.type != BbsType::none) return w.type;
  return std::nullopt;
}

std::string bbsTypeWordList() {
  std::string list;
  std::string_view last;
  for (const BbsWord& w : bbsWords) {
    if (w.type == BbsType::none) continue;
    // Each word waits in last until another follows, so the final one can be joined with "or":
    // LOCAL is added when WILDCAT comes, and SERVER is left for the end.
    if (!last.empty()) list += (list.empty() ? "" : ", ") + std::string(last);
    last = w.word;
  }
  return list + " or " + std::string(last);
}

std::string bbsTypeName(BbsType type) {
  for (const BbsWord& w : bbsWords)
    if (w.type == type) return std::string(w.word);
  // A code with no row is given as its number.
  return std::to_string(static_cast<int>(type));
}

}  // namespace bh
