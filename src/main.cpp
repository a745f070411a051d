// The door's entry: the long options, the host platform, then the program
// with its exit steps. The exit code is the program's.
#include <cstdio>

#include "context.h"
#include "door/env/link_options.h"
#include "door/env/node_pool.h"
#include "door/env/program_exit.h"
#include "door/io/terminal_state.h"
#include "game/program_entry.h"
#include "host/host_platform.h"

namespace {

// Exit code for a command line the door cannot use.
constexpr int usageError = 2;

}  // namespace

int main(int argc, char** argv) {
  bh::Context ctx;
  ctx.args.assign(argv + 1, argv + argc);
  const bh::LongOptions options = bh::takeLongOptions(ctx.args, ctx.link);
  if (options.version) {
    std::printf("%s\n", bh::programTitle);
    return 0;
  }
  if (!options.error.empty()) {
    std::fprintf(stderr, "brambleholt: %s\n", options.error.c_str());
    return usageError;
  }
  if (options.nodeFromPool && !ctx.args.empty() && bh::nodeNamedAlso(ctx.args.front())) {
    std::fprintf(stderr, "brambleholt: --node=auto takes the place of the node number; give one or the other\n");
    return usageError;
  }
  ctx.start.nodeFromPool = options.nodeFromPool;
  bh::HostPlatform host(ctx);
  return bh::runWithExitSteps(ctx, bh::runProgram);
}
