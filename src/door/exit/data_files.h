// File routines of the data-file code: tests, lock files shared by the nodes
// of one BBS, and the stop on a failed open.
#pragma once

#include <string>
#include <string_view>

namespace bh {

struct Context;

// The kernel lock another process holds is tried again every lockBusyWaitMs
// for as long as the five opens a second apart of a data file take (5 s). No
// node holds it for more than a few milliseconds, so the steps are short; one
// that holds it longer is stopped or is another program, and waiting on would
// stall this caller.
inline constexpr int lockBusyWaitMs = 10;
inline constexpr int maxLockBusyWaits = 500;

// The lock file of a data file: its name with the last character replaced by "X".
std::string lockFileName(std::string_view name);
bool fileExists(Context& ctx, std::string_view name);
void deleteFileIfExists(Context& ctx, std::string_view name);
// Takes the data file's lock (lock file and kernel lock). With mustExist, a
// missing file (decided while the lock is held) ends the program, code 0.
// False when another process holds the kernel lock for longer than the
// five opens of a data file take: the caller then gives its "Error Opening"
// end. The wait watches the carrier. A lock file that cannot be made or
// opened (a symbolic link, a folder it cannot be written in) ends the
// program with a message, code 1.
[[nodiscard]] bool lockDataFile(Context& ctx, std::string_view name, bool mustExist);
void unlockDataFile(Context& ctx, std::string_view name);
// Called right after an open of name; ends the program (exit code 11) when it failed.
void checkOpenResult(Context& ctx, std::string_view name, bool opened);

}  // namespace bh
