// `brambleholt --monitor` on Windows: not there yet (see
// src/platform/windows/monitor_windows.cpp), and it says so. The rest of
// this folder talks to the door's UNIX socket and is the POSIX side's.
#include "monitor/monitor_command.h"

#include <algorithm>
#include <cstdio>

namespace bh {

bool isMonitorCommand(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(),
                     [](const std::string& a) { return a == "--monitor" || a.starts_with("--monitor="); });
}

int runMonitorCommand(const std::vector<std::string>&) {
  std::fprintf(stderr, "brambleholt: the monitor is not there yet in the Windows door\n");
  return 1;
}

}  // namespace bh
