// Whether a terminal is one somebody logged in on: the system's login
// records (utmp) name it. A terminal a program opened for a caller (a BBS's
// pseudo-terminal) has no such record.
#pragma once

#include <string>

namespace bh {

// ttyPath as ttyname() gives it ("/dev/pts/3").
bool hasLoginRecord(const std::string& ttyPath);

}  // namespace bh
