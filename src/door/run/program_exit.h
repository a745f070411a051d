// How the program ends. There is one way out: endProgram (an exit with a
// code) or a run-time failure throws, the throw unwinds to the entry, and the
// entry runs the installed exit steps in reverse order of installation,
// exactly once, then returns the exit code.
#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

namespace bh {

// Thrown by endProgram; caught only by runWithExitSteps.
struct ProgramExit {
  int code = 0;
  // The lines the program said on its way out (on the local console), a
  // newline after each, for a caller with no console of its own to show.
  std::string said{};
};

// A run-time failure with its code (100-106 I/O, 201 range, 203 memory, ...)
// and where it arose. The file and line stand in for the failing code's
// segment and offset.
struct RunTimeFailure {
  int code = 0;
  std::string file;
  int line = 0;
  std::string detail{};  // what the system said, for the session log ("No space left on device")
};

// The failures of a read and of a write of a file that is open.
inline constexpr int readFailureCode = 100, writeFailureCode = 101;

// The exit code of the game's data-file errors.
inline constexpr int dataFileErrorCode = 1;

// A step holds what it works on (the records it saves, the files it closes).
using ExitStep = std::function<void()>;

struct ExitState {
  std::vector<ExitStep> steps;
  bool running = false;  // the exit steps are being run
  int exitCode = 0;
  bool runTimeFailed = false;
  int failureCode = 0;
  std::string failureDetail;  // what the system or the C++ run-time said of it, if anything
  std::uint16_t failureSegment = 0;
  std::uint16_t failureOffset = 0;
};

[[noreturn]] void endProgram(int code);
[[noreturn]] void endProgram(int code, std::string said);
[[noreturn]] void raiseRunTimeFailure(int code,
                                      std::source_location where = std::source_location::current());
[[noreturn]] void raiseRunTimeFailure(int code, std::string detail,
                                      std::source_location where = std::source_location::current());

// Records a run-time failure in exit, as the entry does when one ends the
// program (for a step that catches one to let its other work go on).
void noteRunTimeFailure(ExitState& exit, const RunTimeFailure& failure);

// Adds a step to run at the end of the program; later steps run first.
void installExitStep(ExitState& exit, ExitStep step);

// Runs body; whatever way it ends (return = exit code 0, endProgram, a
// run-time failure or a C++ exception mapped onto a run-time code), runs the
// exit steps and returns the exit code. An endProgram inside a step sets the
// exit code and the remaining steps still run.
int runWithExitSteps(ExitState& exit, const std::function<void()>& body);

}  // namespace bh
