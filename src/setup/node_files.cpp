// Reading, writing and opening a node's control file under its lock.
#include <optional>
#include <string>

#include "context.h"
#include "door/exit/data_files.h"
#include "door/run/program_exit.h"
#include "platform/files.h"
#include "setup/node_settings.h"
#include "setup/setting_editor.h"
#include "setup/setup_screen.h"

namespace bh {

namespace {

// The name checkOpenResult reports a failed open of a node file under.
constexpr const char* reportedFileName = "data";

}  // namespace

void readNodeFile(Context& ctx, NodeSettings& settings) {
  std::string name = nodeFileName(settings);
  if (!fileExists(ctx, name)) return;
  if (!lockDataFile(ctx, name, false)) checkOpenResult(ctx, reportedFileName, false);
  std::optional<std::string> text = ctx.files().readAll(name);
  unlockDataFile(ctx, name);
  checkOpenResult(ctx, reportedFileName, text.has_value());
  if (!applyNodeFile(*text, settings)) endProgram(0);
}

void writeNodeFile(Context& ctx, const NodeSettings& settings) {
  std::string name = nodeFileName(settings);
  bool existed = fileExists(ctx, name);
  if (!lockDataFile(ctx, name, false)) checkOpenResult(ctx, reportedFileName, false);
  bool written = ctx.files().writeAll(name, nodeFileText(settings, existed));
  unlockDataFile(ctx, name);
  checkOpenResult(ctx, reportedFileName, written);
}

void openNode(Context& ctx, NodeSettings& settings) {
  if (fileExists(ctx, nodeFileName(settings))) {
    readNodeFile(ctx, settings);
    drawSetupMenu(ctx, settings);
    return;
  }
  showSetupMessage(ctx, "`!" + nodeFileName(settings) + " node data file created with above attributes.");
  eraseKeyEcho(ctx);
  drawSetupMenu(ctx, settings);
  writeNodeFile(ctx, settings);
}

}  // namespace bh
