// The sysop's side of a node's monitor socket: `brambleholt --monitor NODE`
// attaches this terminal to the running door, drawing its 80 x 25 console
// with the local view's own ncurses drawing (cells only: nothing the caller
// or the door sends reaches the terminal as it stands) and sending the keys
// typed here as the node's local keyboard. Ctrl-] detaches and leaves the
// door playing. `brambleholt --monitor` alone lists the folder's running
// nodes from what each door answers. `--dir=FOLDER` names the door's folder
// (the current one otherwise).
#pragma once

#include <string>
#include <vector>

namespace bh {

// The parameters ask for a monitor rather than a door.
bool isMonitorCommand(const std::vector<std::string>& args);
// Runs it; the result is the program's exit code.
int runMonitorCommand(const std::vector<std::string>& args);

}  // namespace bh
