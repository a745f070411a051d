/*
 * Checks how a run ends. Steps are installed on an ExitState, runWithExitSteps runs the body, and
 * whether that returns, calls endProgram or fails, an exit code comes back. A failure also leaves
 * its code, detail and place on the ExitState, to be read afterwards. Each run here gets a fresh
 * state, so no step or failure carries over.
 */
#include "door/run/program_exit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>


namespace bh {
namespace {

TEST(ProgramExit, StepsRunOnceInReverseOrderWithTheExitCode) {
  ExitState exit;
  std::string order;
  installExitStep(exit, [&] { order += "game;"; });
  installExitStep(exit, [&] { order += "door;"; });
  int code = runWithExitSteps(exit, [] { endProgram(11); });
  EXPECT_EQ(code, 11);
  EXPECT_EQ(order, "door;game;");
  EXPECT_TRUE(exit.steps.empty());
}

TEST(ProgramExit, NormalReturnIsCodeZero) {
  ExitState exit;
  bool ran = false;
  installExitStep(exit, [&] { ran = true; });
  EXPECT_EQ(runWithExitSteps(exit, [] {}), 0);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(exit.runTimeFailed);
}

TEST(ProgramExit, AnEndInsideAStepSetsTheCodeAndLaterStepsStillRun) {
  ExitState exit;
  bool gameStepRan = false;
  // Installed first, so it runs last. By then the other step has ended with 1, and the flag
  // becomes true only if exitCode already holds that code.
  installExitStep(exit, [&] { gameStepRan = exit.exitCode == 1; });
  installExitStep(exit, [] { endProgram(1); });
  EXPECT_EQ(runWithExitSteps(exit, [] {}), 1);
  EXPECT_TRUE(gameStepRan);
}

struct FailureCase {
  const char* name;
  void (*raise)();
  int code;
  const char* detail;  // kept from the failure
};

TEST(ProgramExit, FailuresMapOntoRunTimeCodes) {
  const FailureCase cases[] = {
      {"explicit", [] { raiseRunTimeFailure(106); }, 106, ""},
      {"explicit with what the system said", [] { raiseRunTimeFailure(101, "Disk full"); }, 101, "Disk full"},
      {"memory", [] { throw std::bad_alloc(); }, 203, "bad_alloc"},
      {"range", [] { throw std::out_of_range("index 40 of 35"); }, 201, "index 40 of 35"},
      {"io", [] { throw std::ios_base::failure("short read"); }, 100, "short read"},
  };
  for (const auto& c : cases) {
    ExitState exit;
    int code = runWithExitSteps(exit, [&] { c.raise(); });
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_TRUE(exit.runTimeFailed) << c.name;
    EXPECT_EQ(exit.failureCode, c.code) << c.name;
    // A search for an empty string always succeeds, so a case without detail needs an exact
    // comparison.
    if (*c.detail == '\0')
      EXPECT_EQ(exit.failureDetail, "") << c.name;
    else
      EXPECT_NE(exit.failureDetail.find(c.detail), std::string::npos) << c.name << ": " << exit.failureDetail;
  }
}

TEST(ProgramExit, ExplicitFailureRecordsWhereItArose) {
  ExitState exit;
  int line = 0;
  runWithExitSteps(exit, [&] {
    // The raise has to stay on the line right after this one, because failureOffset is compared
    // with that source line.
    line = __LINE__ + 1;
    raiseRunTimeFailure(201);
  });
  EXPECT_EQ(exit.failureOffset, line);
  EXPECT_NE(exit.failureSegment, 0);
}

}  // namespace
}  // namespace bh
