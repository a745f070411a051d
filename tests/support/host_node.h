// One node of a BBS as a separate process sees it: the real files of a shared
// directory and the real clock. For tests that fork several nodes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>

#include "context.h"
#include "platform/host_files.h"
#include "platform/system_clock.h"
#include "platform/text_console.h"

namespace bh {

struct HostNode {
  TextConsole console;
  HostFileSystem files;
  SystemClock clock;
  Context ctx;

  HostNode(const std::string& dir, std::string_view first, std::string_view last) : files(dir) {
    ctx.platform.console = &console;
    ctx.platform.files = &files;
    ctx.platform.clock = &clock;
    ctx.door.userFirstName = first;
    ctx.door.userLastName = last;
  }
  HostNode(const HostNode&) = delete;
  HostNode& operator=(const HostNode&) = delete;
};

// Runs body in a child process, which ends with body's result as its status.
inline pid_t forkNode(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

// The child's exit status, or -1 when it did not end normally.
inline int waitNode(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace bh
