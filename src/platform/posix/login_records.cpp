/*
 * Strips "/dev/" from the terminal path and scans the utmpx entries for a USER_PROCESS record on
 * that line; a path without the prefix gives false.
 */
#include "platform/posix/login_records.h"

#include <utmpx.h>

#include <cstring>

namespace bh {

bool hasLoginRecord(const std::string& ttyPath) {
  constexpr std::string_view devPrefix = "/dev/";
  if (!ttyPath.starts_with(devPrefix)) return false;
  const std::string line = ttyPath.substr(devPrefix.size());
  bool found = false;
  setutxent();
  while (const utmpx* entry = getutxent()) {
    if (entry->ut_type == USER_PROCESS && std::strncmp(entry->ut_line, line.c_str(), sizeof entry->ut_line) == 0) {
      found = true;
      break;
    }
  }
  endutxent();
  return found;
}

}  // namespace bh
