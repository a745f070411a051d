// The session log: one line for every event of a run worth a sysop's look
// (a start, an end and how it came, a start-up failure and why), each with
// the date, the time and the node, appended to "BHOLT.LOG" in the door's
// folder, which the nodes of one BBS share. Writing it never stops the door:
// a line that cannot be written is lost, the game goes on.
#pragma once

#include <string>
#include <string_view>

namespace bh {

struct Context;

inline constexpr const char* defaultSessionLog = "BHOLT.LOG";

struct SessionLog {
  bool off = false;                      // --log=off
  std::string path = defaultSessionLog;  // --log=PATH; a relative path is in the door's folder
  std::string node;                      // the node as the command line named it ("" before it is known)
};

// Appends "YYYY-MM-DD HH:MM:SS node N text" as one line. Control characters
// in text (a caller's name may hold any) become spaces, so one event is
// always one line.
void logEvent(Context& ctx, std::string_view text);

// The line logEvent writes, without its line end.
std::string sessionLogLine(Context& ctx, std::string_view text);

}  // namespace bh
