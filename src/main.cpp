// The door's entry: the long options, the host platform, then the program
// with its exit steps. The exit code is the program's.
#include <cstdio>
#include <string>

#include "context.h"
#include "door/env/link_options.h"
#include "door/env/node_pool.h"
#include "door/env/program_exit.h"
#include "door/env/session_log.h"
#include "door/env/usage_text.h"
#include "door/io/terminal_state.h"
#include "game/program_entry.h"
#include "host/host_platform.h"
#include "monitor/monitor_command.h"

namespace {

// Exit code for a command line the door cannot use.
constexpr int usageError = 2;

void applySessionOptions(bh::Context& ctx, const bh::LongOptions& options) {
  if (options.log) {
    std::string lower = *options.log;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "off")
      ctx.sessionLog.off = true;
    else
      ctx.sessionLog.path = *options.log;
  }
  if (options.dropFile) ctx.namedDropFile.path = *options.dropFile;
  if (!ctx.args.empty()) ctx.sessionLog.node = ctx.args.front();
}

}  // namespace

int main(int argc, char** argv) {
  bh::Context ctx;
  ctx.args.assign(argv + 1, argv + argc);
  if (bh::isMonitorCommand(ctx.args)) return bh::runMonitorCommand(ctx.args);
  const bh::LongOptions options = bh::takeLongOptions(ctx.args, ctx.link);
  if (options.help) {
    std::fwrite(bh::usageText.data(), 1, bh::usageText.size(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s\n", bh::programTitle);
    return 0;
  }
  applySessionOptions(ctx, options);
  std::string error = options.error;
  if (error.empty() && ctx.args.empty() && !options.nodeFromPool)
    error = "No node given (the node number comes first, or /L for a local game)";
  if (!error.empty()) {
    std::fprintf(stderr, "brambleholt: %s (%.*s)\n", error.c_str(), static_cast<int>(bh::usageHint.size()),
                 bh::usageHint.data());
    // Under a BBS nobody may read standard error: the log keeps why the node
    // did not start. Someone trying the program in a terminal reads it there,
    // and no file is left behind.
    if (bh::startedFromTerminal()) return usageError;
    bh::HostPlatform host(ctx);
    bh::logEvent(ctx, "start-up failure: " + error + ", exit code 2");
    return usageError;
  }
  if (options.nodeFromPool && !ctx.args.empty() && bh::nodeNamedAlso(ctx.args.front())) {
    std::fprintf(stderr, "brambleholt: --node=auto takes the place of the node number; give one or the other\n");
    return usageError;
  }
  ctx.start.nodeFromPool = options.nodeFromPool;
  bh::HostPlatform host(ctx);
  if (!options.warning.empty()) bh::logEvent(ctx, options.warning);
  return bh::runWithExitSteps(ctx, bh::runProgram);
}
