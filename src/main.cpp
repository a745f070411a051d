// The door's entry: the long options, the host platform, then the program
// with its exit steps. The exit code is the program's.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "context.h"
#include "door/config/long_options.h"
#include "door/config/node_argument.h"
#include "door/start/node_pool.h"
#include "door/run/program_exit.h"
#include "door/run/session_log.h"
#include "door/config/usage_text.h"
#include "door/io/terminal_state.h"
#include "game/program_entry.h"
#include "host/host_platform.h"
#include "host/record_tools_platform.h"
#include "maintenance/record_commands.h"
#include "maintenance/tool_run.h"
#include "monitor/monitor_command.h"

namespace {

// Exit code for a command line the door cannot use.
constexpr int usageError = 2;

void applyLogOption(bh::Context& ctx, const std::string& log) {
  std::string lower = log;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "off")
    ctx.sessionLog.off = true;
  else
    ctx.sessionLog.path = log;
}

// Why the first parameter is no node the door can run as; empty when it is
// one (or /L, or /S for setup).
std::string nodeError(const std::string& first) {
  if (first == "/S" || first == "/s") return {};
  const bh::NodeArgument node = bh::parseNodeArgument(first);
  return node.valid ? std::string() : bh::nodeRefusalText(node);
}

// The session log is a file already (a refusal appends to it, never makes it).
bool logIsThere(const bh::Context& ctx) {
  std::error_code error;
  return !ctx.sessionLog.off && std::filesystem::is_regular_file(ctx.sessionLog.path, error);
}

void applySessionOptions(bh::Context& ctx, const bh::LongOptions& options) {
  if (options.log) applyLogOption(ctx, *options.log);
  if (options.dropFile) ctx.namedDropFile.path = *options.dropFile;
  if (options.screenReader) ctx.door.screenReader = true;
  if (!ctx.args.empty()) ctx.sessionLog.node = ctx.args.front();
}

// A sysop's record command, in the door's folder (--dir), its changes in
// the session log under node "-".
int runRecordTool(bh::Context& ctx) {
  const bh::RecordCommand command = bh::parseRecordCommand(ctx.args);
  if (!command.error.empty()) {
    std::fprintf(stderr, "brambleholt: %s (%.*s)\n", command.error.c_str(), static_cast<int>(bh::usageHint.size()),
                 bh::usageHint.data());
    return usageError;
  }
  if (::chdir(command.folder.c_str()) != 0) {
    std::fprintf(stderr, "brambleholt: cannot enter %s: %s\n", command.folder.c_str(), std::strerror(errno));
    return bh::toolRefused;
  }
  if (!command.log.empty()) applyLogOption(ctx, command.log);
  ctx.sessionLog.node = "-";
  ctx.door.localMode = true;  // no caller whose carrier a lock wait watches
  bh::RecordToolsPlatform host(ctx);
  bh::ToolRun run{ctx.dataFiles, ctx.records, host.terminal(), command.yes};
  return bh::shown(host.terminal(), bh::runRecordCommand(run, command));
}

}  // namespace

int main(int argc, char** argv) {
  bh::Context ctx;
  ctx.args.assign(argv + 1, argv + argc);
  if (bh::isMonitorCommand(ctx.args)) return bh::runMonitorCommand(ctx.args);
  if (bh::isRecordCommand(ctx.args)) return runRecordTool(ctx);
  const bh::LongOptions options = bh::takeLongOptions(ctx.args, ctx.link);
  if (options.help) {
    const std::string usage = bh::usageText(bh::recordCommandsUsage());
    std::fwrite(usage.data(), 1, usage.size(), stdout);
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
  if (error.empty() && !options.nodeFromPool) error = nodeError(ctx.args.front());
  if (!error.empty()) {
    std::fprintf(stderr, "brambleholt: %s (%.*s)\n", error.c_str(), static_cast<int>(bh::usageHint.size()),
                 bh::usageHint.data());
    // A command line the door cannot use makes no file. Under a BBS nobody
    // may read standard error, so a session log that is there already keeps
    // why the node did not start; someone trying the program in a terminal
    // reads it there.
    if (bh::startedFromTerminal() || !logIsThere(ctx)) return usageError;
    bh::HostPlatform host(ctx);
    bh::logEvent(ctx.eventLog, "start-up failure: " + error + ", exit code 2");
    return usageError;
  }
  if (options.nodeFromPool && !ctx.args.empty() && bh::nodeNamedAlso(ctx.args.front())) {
    std::fprintf(stderr, "brambleholt: --node=auto takes the place of the node number; give one or the other\n");
    return usageError;
  }
  ctx.start.nodeFromPool = options.nodeFromPool;
  bh::HostPlatform host(ctx);
  if (!options.warning.empty()) bh::logEvent(ctx.eventLog, options.warning);
  return bh::runWithExitSteps(ctx.exit, [&] { bh::runProgram(ctx); });
}
