#include "door/run/program_exit.h"

#include <filesystem>
#include <ios>
#include <new>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>


namespace bh {

namespace {

// Run-time codes for failures of the C++ run-time, in the ranges the error log knows.
constexpr int ioReadError = 100;
constexpr int rangeCheck = 201;
constexpr int outOfMemory = 203;
constexpr int badPointer = 204;

std::uint16_t hashWhere(std::string_view file) {
  std::uint16_t h = 0;
  for (char c : file) h = static_cast<std::uint16_t>(h * 31 + static_cast<unsigned char>(c));
  return h;
}

void recordFailure(ExitState& exit, int code, std::string_view file, int line, std::string_view detail) {
  exit.runTimeFailed = true;
  exit.failureCode = code;
  exit.failureDetail = detail;
  exit.exitCode = code;
  // Segment and offset have no meaning here: the segment names the source
  // file (a hash of its name) and the offset is the line.
  exit.failureSegment = hashWhere(std::filesystem::path(file).filename().string());
  exit.failureOffset = static_cast<std::uint16_t>(line);
}

// Runs one piece of the program and turns every way it can end into state.
void guarded(ExitState& exit, const std::function<void()>& piece) {
  try {
    piece();
  } catch (const ProgramExit& e) {
    exit.exitCode = e.code;
  } catch (const RunTimeFailure& f) {
    recordFailure(exit, f.code, f.file, f.line, f.detail);
  } catch (const std::bad_alloc& e) {
    recordFailure(exit, outOfMemory, "memory", 0, e.what());
  } catch (const std::out_of_range& e) {
    recordFailure(exit, rangeCheck, "range", 0, e.what());
  } catch (const std::length_error& e) {
    recordFailure(exit, rangeCheck, "length", 0, e.what());
  } catch (const std::ios_base::failure& e) {
    recordFailure(exit, ioReadError, "io", 0, e.what());
  } catch (const std::filesystem::filesystem_error& e) {
    recordFailure(exit, ioReadError, "filesystem", 0, e.what());
  } catch (const std::bad_function_call& e) {
    recordFailure(exit, badPointer, "call", 0, e.what());
  } catch (const std::exception& e) {
    recordFailure(exit, badPointer, "exception", 0, e.what());
  }
}

}  // namespace

void noteRunTimeFailure(ExitState& exit, const RunTimeFailure& failure) {
  recordFailure(exit, failure.code, failure.file, failure.line, failure.detail);
}

void endProgram(int code) { throw ProgramExit{code}; }

void endProgram(int code, std::string said) { throw ProgramExit{code, std::move(said)}; }

void raiseRunTimeFailure(int code, std::source_location where) {
  throw RunTimeFailure{code, where.file_name(), static_cast<int>(where.line())};
}

void raiseRunTimeFailure(int code, std::string detail, std::source_location where) {
  throw RunTimeFailure{code, where.file_name(), static_cast<int>(where.line()), std::move(detail)};
}

void installExitStep(ExitState& exit, ExitStep step) { exit.steps.push_back(std::move(step)); }

int runWithExitSteps(ExitState& exit, const std::function<void()>& body) {
  exit.exitCode = 0;
  guarded(exit, body);
  exit.running = true;
  // Each step runs once; a step installed while the steps run (none should
  // be) is run as well, since the loop takes from the back until none is left.
  while (!exit.steps.empty()) {
    ExitStep step = std::move(exit.steps.back());
    exit.steps.pop_back();
    guarded(exit, step);
  }
  exit.running = false;
  return exit.exitCode;
}

}  // namespace bh
