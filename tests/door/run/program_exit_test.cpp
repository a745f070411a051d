#include "door/run/program_exit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "context.h"

namespace bh {
namespace {

TEST(ProgramExit, StepsRunOnceInReverseOrderWithTheExitCode) {
  Context ctx;
  std::string order;
  installExitStep(ctx, [&](Context&) { order += "game;"; });
  installExitStep(ctx, [&](Context&) { order += "door;"; });
  int code = runWithExitSteps(ctx, [](Context&) { endProgram(11); });
  EXPECT_EQ(code, 11);
  EXPECT_EQ(order, "door;game;");
  EXPECT_TRUE(ctx.exit.steps.empty());
}

TEST(ProgramExit, NormalReturnIsCodeZero) {
  Context ctx;
  bool ran = false;
  installExitStep(ctx, [&](Context&) { ran = true; });
  EXPECT_EQ(runWithExitSteps(ctx, [](Context&) {}), 0);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(ctx.exit.runTimeFailed);
}

TEST(ProgramExit, AnEndInsideAStepSetsTheCodeAndLaterStepsStillRun) {
  Context ctx;
  bool gameStepRan = false;
  installExitStep(ctx, [&](Context& c) { gameStepRan = c.exit.exitCode == 1; });
  installExitStep(ctx, [](Context&) { endProgram(1); });
  EXPECT_EQ(runWithExitSteps(ctx, [](Context&) {}), 1);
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
    Context ctx;
    int code = runWithExitSteps(ctx, [&](Context&) { c.raise(); });
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_TRUE(ctx.exit.runTimeFailed) << c.name;
    EXPECT_EQ(ctx.exit.failureCode, c.code) << c.name;
    if (*c.detail == '\0')
      EXPECT_EQ(ctx.exit.failureDetail, "") << c.name;
    else
      EXPECT_NE(ctx.exit.failureDetail.find(c.detail), std::string::npos) << c.name << ": " << ctx.exit.failureDetail;
  }
}

TEST(ProgramExit, ExplicitFailureRecordsWhereItArose) {
  Context ctx;
  int line = 0;
  runWithExitSteps(ctx, [&](Context&) {
    line = __LINE__ + 1;
    raiseRunTimeFailure(201);
  });
  EXPECT_EQ(ctx.exit.failureOffset, line);
  EXPECT_NE(ctx.exit.failureSegment, 0);
}

}  // namespace
}  // namespace bh
