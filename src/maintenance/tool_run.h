// One run of a sysop's record command: the handle it works through (the
// data files with their locks, clock and session log; the records' state),
// the sysop's terminal, and what every command shares: the question before
// a change, the line in the session log after it, and names as the sysop
// types and reads them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace bh {

struct DataFiles;
struct RecordsState;
class SysopTerminal;
struct ScoreRecord;

// Exit codes of the record commands.
inline constexpr int toolDone = 0;
inline constexpr int toolRefused = 1;  // not done, or (--check) something is wrong
inline constexpr int toolUsageError = 2;

// Each member refers to what owns it; whoever assembles the run makes one.
struct ToolRun {
  // The data files (their locks, the files in the folder, the clock, the
  // session log, the exit state), which the records' own routines take too.
  DataFiles& data;
  RecordsState& records;
  SysopTerminal& terminal;
  bool yes;  // --yes: no question even on a terminal
};

// What a command came to: what it prints on standard output, what it says
// on standard error (why it was refused or failed), and its exit code. A
// --check that finds damage prints its report and exits 1 with nothing on
// standard error.
struct ToolResult {
  int code = toolDone;
  std::string out;
  std::string err;
  // What it prints after out, made a piece at a time as it is printed, so
  // that a listing of every player is never held whole; "" once done.
  std::function<std::string()> rest{};

  // One line more on standard output.
  ToolResult& say(std::string_view line);
  // Refused or failed with code: "brambleholt: WHY" on standard error.
  ToolResult& refuse(std::string_view why, int code = toolRefused);
};

// A result that is only a refusal.
ToolResult refused(std::string_view why, int code = toolRefused);
// Gives the result to the terminal, its output before its message, and
// returns its exit code.
int shown(SysopTerminal& terminal, const ToolResult& result);

// Before a change: asked only on a terminal and without --yes, true when the
// sysop answers y; otherwise "Nothing changed." is said and so far refused.
// What so far says already is printed first, asked or not: the sysop reads
// what the change is about before it is made, even when it then fails.
bool confirmed(ToolRun& run, ToolResult& soFar, std::string_view question);
// "sysop WHO: WHAT" in the session log.
void logChange(ToolRun& run, std::string_view what);

// A name given on the command line as the key the door would match: UTF-8
// read back into the CP437 the files hold, control characters dropped,
// letters a-z upper-cased. Empty when nothing is left of it.
std::string typedName(std::string_view typed);
// A stored name as the sysop's terminal shows it: cleaned, CP437 as UTF-8.
std::string shownName(std::string_view stored);
// A count with thousands separators, as the screens write numbers.
std::string number(std::int64_t n);
// "1 game", "14 games", "1,200 points".
std::string counted(std::int64_t n, std::string_view one, std::string_view many);
// "1,200 points, 14 games".
std::string figures(const ScoreRecord& r);
// "JOHN SMITH (1,200 points, 14 games)"; "(no name)" for an empty name.
std::string describe(const ScoreRecord& r);

}  // namespace bh
