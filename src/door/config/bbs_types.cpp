/*
 * Answers questions about BBS types from the rows of bbsTypes: searches by word or drop file name
 * go through them in order, while a type's name is found by using its code as the index.
 */
#include "door/config/bbs_types.h"

#include <cctype>

namespace bh {

namespace {

// The rows BBSTYPE may name: every type but none (/F or /H).
bool namedByBbsType(const BbsTypeFacts& row) { return row.type != BbsType::none; }

// The name matches the row's file name, its "n" standing for one digit or letter.
bool matchesDropFile(std::string_view name, std::string_view pattern) {
  // Equal lengths make "n" exactly one character: DORINFO1.DEF matches DORINFOn.DEF, DORINFO10.DEF
  // does not.
  if (name.size() != pattern.size() || pattern.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const bool any = pattern[i] == 'n';
    if (any ? !std::isalnum(static_cast<unsigned char>(name[i])) : name[i] != pattern[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<BbsType> bbsTypeOfWord(std::string_view word) {
  // Without this an empty word would equal LOCAL's empty second word and be taken as local.
  if (word.empty()) return std::nullopt;
  for (const BbsTypeFacts& row : bbsTypes)
    if (namedByBbsType(row) && (row.words[0] == word || row.words[1] == word)) return row.type;
  return std::nullopt;
}

std::string bbsTypeWordList() {
  std::string list;
  std::string_view last;
  for (const BbsTypeFacts& row : bbsTypes) {
    if (!namedByBbsType(row)) continue;
    for (std::string_view word : row.words) {
      if (word.empty()) continue;
      if (!last.empty()) list += (list.empty() ? "" : ", ") + std::string(last);
      last = word;
    }
  }
  return list + " or " + std::string(last);
}

std::string bbsTypeName(BbsType type) {
  // The lookup has no bounds check of its own, so a code past the table, such as 17, is given as a
  // number.
  if (static_cast<std::size_t>(type) < bbsTypes.size()) return std::string(bbsTypeFacts(type).words[0]);
  return std::to_string(static_cast<int>(type));
}

std::optional<BbsType> bbsTypeOfDropFileName(std::string_view name) {
  for (const BbsTypeFacts& row : bbsTypes)
    if (row.readsNamedFile && matchesDropFile(name, row.dropFile)) return row.type;
  return std::nullopt;
}

}  // namespace bh
