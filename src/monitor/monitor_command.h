// The sysop's monitor: `brambleholt --monitor NODE` attaches this terminal
// to the node's running door (monitor/attached_session.h), `brambleholt
// --monitor` alone lists the folder's running nodes (monitor/node_list.h).
// `--dir=FOLDER` names the door's folder (the current one otherwise).
#pragma once

#include <string>
#include <vector>

namespace bh {

// The parameters ask for a monitor rather than a door.
bool isMonitorCommand(const std::vector<std::string>& args);
// Runs it; the result is the program's exit code.
int runMonitorCommand(const std::vector<std::string>& args);

}  // namespace bh
