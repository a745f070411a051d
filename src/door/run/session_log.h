// The session log: one line for every event of a run worth a sysop's look
// (a start, an end and how it came, a start-up failure and why), each with
// the date, the time and the node, appended to "BHOLT.LOG" in the door's
// folder, which the nodes of one BBS share. Writing it never stops the door:
// a line that cannot be written is lost, the game goes on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bh {

class Clock;
class LogFile;
struct ExitState;

inline constexpr const char* defaultSessionLog = "BHOLT.LOG";

// How a run ended, as the log names it.
enum class EndReason : std::uint8_t { none, quit, hangUp, timeLimit, inactivity, eject, startupFailure, stopSignal };

struct SessionLog {
  bool off = false;                      // --log=off
  std::string path = defaultSessionLog;  // --log=PATH; a relative path is in the door's folder
  std::string node;                      // the node as the command line named it ("" before it is known)
  std::string dropFile;                  // the full path of the drop file read
  EndReason endReason = EndReason::none;
  std::int64_t points = 0;               // scored in this run's games
  bool failureTold = false;              // the sysop has been told the log cannot be written
};

// The session log's handle: its record and what a line is written with.
// The platform's slots may be filled after the handle is made; with no
// clock or no log file nothing is written.
struct EventLog {
  SessionLog& record;
  Clock* const& clock;
  LogFile* const& file;  // the log's file and the sysop's standard error
};

// Appends "YYYY-MM-DD HH:MM:SS node N text" as one line of UTF-8. Control
// characters in text (a caller's name may hold any), C1 included, become
// spaces, so one event is always one line; bytes that are not UTF-8 are
// taken as CP437.
void logEvent(EventLog& log, std::string_view text);

// A name as the log shows it: its CP437 bytes as the glyphs they are, in
// UTF-8 (a name that happens to be valid UTF-8 is still CP437), control
// characters as spaces.
std::string loggedName(std::string_view cp437);

// The line logEvent writes, without its line end.
std::string sessionLogLine(EventLog& log, std::string_view text);

// "start-up failure: MESSAGE (SEARCHED)"; also told on standard error when
// the door has no local screen and standard error is not the caller's.
void logStartupFailure(EventLog& log, std::string_view message, std::string_view searched = {});

// "failure: MESSAGE (SEARCHED)" for a failure that ends the run once it has
// started (a data file missing); told on standard error like a start-up failure.
void logFailure(EventLog& log, std::string_view message, std::string_view searched = {});

// How the run is ending; the first reason noted counts.
void noteEndReason(SessionLog& log, EndReason reason);

// Installs the exit step that writes "end: HOW, exit code N, P points"; it
// runs after every step installed later, so the code is the final one.
void installSessionEnd(ExitState& exit, EventLog& log);

}  // namespace bh
