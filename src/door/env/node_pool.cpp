/*
 * Picks a node number for a caller by locking one file per node, the lock marking the number as
 * taken. The number then goes in front of the parameters, as if the command line had named it.
 * When every number is taken, the caller is told so and the program ends.
 */
#include "door/env/node_pool.h"

#include <memory>

#include "context.h"
#include "door/env/program_exit.h"
#include "door/env/server_caller.h"
#include "door/env/session_log.h"
#include "platform/connection.h"
#include "platform/files.h"
#include "platform/text_console.h"

namespace bh {

std::string nodeFileName(int node) { return "BHNODE." + std::to_string(node); }

int takePoolNode(Context& ctx) {
  // The lowest free number wins; 0 is the answer for a full pool, so it cannot be a pool number
  // itself.
  for (int node = firstPoolNode; node <= lastPoolNode; ++node) {
    LockAttempt attempt = ctx.files().tryLockExclusive(nodeFileName(node));
    if (attempt.lock) {
      // Kept in ctx so that the lock outlives this call.
      ctx.start.nodeLock = std::move(attempt.lock);
      return node;
    }
  }
  return 0;
}

namespace {

[[noreturn]] void serverFull(Context& ctx) {
  logEvent(ctx, "refused a caller: all nodes " + std::to_string(firstPoolNode) + "-" + std::to_string(lastPoolNode) +
                    " are taken");
  if (ctx.platform.console != nullptr) {
    ctx.console().write(serverFullLine);
    ctx.console().newLine();
  }
  Connection* caller = ctx.platform.connection;
  if (ctx.link.linkGiven && caller != nullptr) {
    // An rlogin caller hears nothing until his handshake is answered.
    awaitLinkHandshake(ctx);
    for (const char c : std::string(serverFullLine) + "\r\n") caller->writeByte(static_cast<std::uint8_t>(c));
    caller->flush();
  }
  endProgram(0);
}

}  // namespace

void startFromPool(Context& ctx) {
  const int node = takePoolNode(ctx);
  if (node == 0) serverFull(ctx);
  // serverFull does not return, so node is a real number here.
  ctx.args.insert(ctx.args.begin(), std::to_string(node));
  ctx.sessionLog.node = ctx.args.front();
}

// "5", "/L" and "/s" count as naming a node; "", "/X" and "/L5" do not.
bool nodeNamedAlso(const std::string& firstParameter) {
  if (firstParameter.empty()) return false;
  if (firstParameter[0] != '/') return true;
  return firstParameter.size() == 2 && (firstParameter[1] == 'L' || firstParameter[1] == 'l' ||
                                        firstParameter[1] == 'S' || firstParameter[1] == 's');
}

}  // namespace bh
