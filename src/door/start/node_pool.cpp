#include "door/start/node_pool.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "door/start/door_starting.h"
#include "door/run/program_exit.h"
#include "door/dropfiles/server_caller.h"
#include "door/run/session_log.h"
#include "door/start/start_refusal.h"
#include "platform/connection.h"
#include "platform/files.h"
#include "platform/text_console.h"

namespace bh {

std::string nodeFileName(int node) { return "BHNODE." + std::to_string(node); }

int takePoolNode(FileSystem& files, StartState& start) {
  start.poolProblem.clear();
  for (int node = firstPoolNode; node <= lastPoolNode; ++node) {
    LockAttempt attempt = files.tryLockOwnFile(nodeFileName(node));
    if (attempt.lock) {
      start.nodeLock = std::move(attempt.lock);
      return node;
    }
    // A node file that cannot be made or opened is no taken node: the pool
    // is not full, and the first such file says why.
    if (!attempt.busy && start.poolProblem.empty()) {
      const std::string user = files.userName();
      const std::string kind = files.notAFile(nodeFileName(node));
      start.poolProblem = files.resolve(nodeFileName(node)) +
                          (!kind.empty() ? " is " + kind
                           : " cannot be made" + (user.empty() ? std::string() : " as user " + user) + ": " +
                                 std::strerror(attempt.error != 0 ? attempt.error : EACCES)) +
                          ".";
    }
  }
  return 0;
}

namespace {

[[noreturn]] void serverFull(DoorStarting& run) {
  logEvent(run.eventLog, "refused a caller: all nodes " + std::to_string(firstPoolNode) + "-" + std::to_string(lastPoolNode) +
                    " are taken");
  if (run.screen.consoleSlot != nullptr) {
    run.console().write(serverFullLine);
    run.console().newLine();
  }
  if (run.link.linkGiven) tellCaller(run, serverFullLine);
  endProgram(0);
}

}  // namespace

void startFromPool(DoorStarting& run) {
  // A folder the door cannot write takes no node file either: that is said,
  // not "full". A shared file it cannot write is no matter of nodes: the
  // start after the node is taken says it.
  std::string why = folderProblem(run.files());
  const int node = why.empty() ? takePoolNode(run.files(), run.start) : 0;
  if (why.empty()) why = run.start.poolProblem;
  if (node == 0 && !why.empty()) refuseStart(run, "No node could be taken. " + why, run.link.linkGiven);
  if (node == 0) serverFull(run);
  run.args.insert(run.args.begin(), std::to_string(node));
  run.eventLog.record.node = run.args.front();
  // A node file passed over (a link, a FIFO, one the door may not open) is the sysop's to mend.
  if (!run.start.poolProblem.empty()) logEvent(run.eventLog, "passed over a node file: " + run.start.poolProblem);
}

// True for "3" or any other word without a slash, and for exactly /L or /S in either case; "/LX"
// and an empty parameter give false.
bool nodeNamedAlso(const std::string& firstParameter) {
  if (firstParameter.empty()) return false;
  if (firstParameter[0] != '/') return true;
  return firstParameter.size() == 2 && (firstParameter[1] == 'L' || firstParameter[1] == 'l' ||
                                        firstParameter[1] == 'S' || firstParameter[1] == 's');
}

}  // namespace bh
