// The BBS's drop file (or the local logon): who the caller is.
#pragma once

#include <cstddef>
#include <span>

#include "door/config/bbs_types.h"

namespace bh {

struct Context;

// The reader of a BBS type's drop file: a row beside each row of bbsTypes.
struct DropFileReaderRow {
  BbsType type;
  void (*read)(Context&);
};

// Whether a table of readers has a reader for every row of bbsTypes, row by row.
constexpr bool readsEveryBbsType(std::span<const DropFileReaderRow> readers) {
  if (readers.size() != bbsTypes.size()) return false;
  for (std::size_t i = 0; i < readers.size(); ++i)
    if (readers[i].type != bbsTypes[i].type || readers[i].read == nullptr) return false;
  return true;
}

void readDropFile(Context& ctx);
void localLogon(Context& ctx);

}  // namespace bh
