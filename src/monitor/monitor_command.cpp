#include "monitor/monitor_command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "monitor/attached_session.h"
#include "monitor/door_reach.h"
#include "monitor/node_list.h"

namespace bh {

namespace {

constexpr int usageError = 2;
constexpr const char* usage = "brambleholt --monitor [NODE] [--dir=FOLDER]";

struct MonitorCommand {
  std::optional<int> node;  // none: list the running nodes
  std::string folder = ".";
  std::string error;
};

MonitorCommand parse(const std::vector<std::string>& args) {
  MonitorCommand c;
  for (const std::string& a : args) {
    std::string_view arg = a;
    if (arg == "--monitor") continue;
    // What is left goes through the same tests as a bare parameter: "--monitor=3" is read as "3".
    if (arg.starts_with("--monitor=")) arg.remove_prefix(std::strlen("--monitor="));
    if (arg.starts_with("--dir=") && arg.size() > std::strlen("--dir=")) {
      c.folder = std::string(arg.substr(std::strlen("--dir=")));
    } else if (auto n = nodeNumber(arg); n && !c.node) {
      c.node = *n;
    } else {
      c.error = "\"" + a + "\" is not a node (0 to 255) or --dir=FOLDER; use: " + usage;
      return c;
    }
  }
  return c;
}

}  // namespace

// "--monitor=abc" counts as well, so parse gets to report it.
bool isMonitorCommand(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(),
                     [](const std::string& a) { return a == "--monitor" || a.starts_with("--monitor="); });
}

int runMonitorCommand(const std::vector<std::string>& args) {
  const MonitorCommand c = parse(args);
  if (!c.error.empty()) {
    std::fprintf(stderr, "brambleholt: %s\n", c.error.c_str());
    return usageError;
  }
  // The socket is named relative to the folder, so a folder name of any
  // length works (a pipe's name is made from the folder's full name).
  std::error_code error;
  std::filesystem::current_path(c.folder, error);
  if (error) {
    std::fprintf(stderr, "brambleholt: cannot enter %s: %s\n", c.folder.c_str(), error.message().c_str());
    return monitorFailed;
  }
  return c.node ? attachToNode(*c.node) : listNodes();
}

}  // namespace bh
