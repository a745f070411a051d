// The BBS types' table: the words BBSTYPE takes, a type's name, and the drop
// files --dropfile recognises.
#include "door/config/bbs_types.h"

#include <gtest/gtest.h>

#include "door/config/named_drop_file.h"

namespace bh {
namespace {

TEST(BbsTypes, WordsNameTheirType) {
  const struct {
    const char* word;
    std::optional<BbsType> type;
  } cases[] = {
      {"LOCAL", BbsType::local},   {"QBBS", BbsType::qbbs},     {"RBBS", BbsType::qbbs},
      {"RBBS1", BbsType::rbbs1},   {"QBBS1", BbsType::rbbs1},   {"2AM", BbsType::twoAm},
      {"DOOR32", BbsType::door32}, {"SERVER", BbsType::server}, {"local", std::nullopt},
      {"none", std::nullopt},      {"", std::nullopt},          {"RBBS12", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(bbsTypeOfWord(c.word), c.type) << c.word;
}

TEST(BbsTypes, ATypeIsNamedByItsFirstWord) {
  const struct {
    BbsType type;
    const char* name;
  } cases[] = {
      {BbsType::none, "none"},   {BbsType::qbbs, "QBBS"},      {BbsType::rbbs1, "RBBS1"},
      {BbsType::twoAm, "2AM"},   {BbsType::server, "SERVER"},  {static_cast<BbsType>(40), "40"},
  };
  for (const auto& c : cases) EXPECT_EQ(bbsTypeName(c.type), c.name);
}

// Every file a named drop file may be is in the list shown when a name is
// not one of them, and exactly one type reads each.
TEST(BbsTypes, EachDropFileNameIsReadByOneTypeAndListed) {
  for (const BbsTypeFacts& row : bbsTypes) {
    if (row.dropFile.empty()) continue;
    SCOPED_TRACE(std::string(row.words[0]));
    int readers = 0;
    for (const BbsTypeFacts& other : bbsTypes) readers += other.dropFile == row.dropFile && other.readsNamedFile;
    EXPECT_EQ(readers, row.dropFile == "DORINFO1.DEF" ? 0 : 1);
    if (row.readsNamedFile) {
      EXPECT_NE(knownDropFileNames.find(row.dropFile), std::string_view::npos);
    }
  }
}

}  // namespace
}  // namespace bh
