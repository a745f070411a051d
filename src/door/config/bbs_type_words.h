// The words for the BBS types, in one table: BBSTYPE in the control file
// takes any of them, and the session log names a type by its first word.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "door/config/door_info.h"

namespace bh {

// The type a control file's word names (as written: upper case), if any.
std::optional<BbsType> bbsTypeOfWord(std::string_view word);
// The type's name: its first word, "none" for no type (/F or /H).
std::string bbsTypeName(BbsType type);
// Every word BBSTYPE takes, as a list for a message: "LOCAL, WILDCAT, … or SERVER".
std::string bbsTypeWordList();

}  // namespace bh
