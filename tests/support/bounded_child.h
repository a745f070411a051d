// Runs a piece of the door in a child process and waits for it with a bound,
// so that a door that would wait for ever fails its test instead of stalling
// the run. The child reports back in text.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

// GCC names AddressSanitizer with a macro, Clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define BH_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BH_UNDER_ASAN 1
#endif
#endif

namespace bh {

struct ChildResult {
  std::optional<int> exitCode;  // none: still running after the bound (then killed), or killed by a signal
  std::string said;
};

// memoryLimitMb (when not 0) caps the child's address space, so that a door
// reading without end fails at once instead of filling the machine's memory;
// not under AddressSanitizer, whose shadow memory needs the room.
inline ChildResult runBounded(const std::function<int(std::string& said)>& body, int timeoutMs = 20000,
                              std::size_t memoryLimitMb = 0) {
  int report[2];
  if (::pipe(report) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
#ifndef BH_UNDER_ASAN
    if (memoryLimitMb != 0) {
      const rlimit limit{memoryLimitMb << 20, memoryLimitMb << 20};
      ::setrlimit(RLIMIT_AS, &limit);
    }
#else
    (void)memoryLimitMb;
#endif
    std::string said;
    const int code = body(said);
    (void)!::write(report[1], said.data(), said.size());
    ::_exit(code);
  }
  ::close(report[1]);
  ChildResult result;
  int status = 0;
  bool ended = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ended && std::chrono::steady_clock::now() < until) {
    ended = ::waitpid(child, &status, WNOHANG) == child;
    if (!ended) ::poll(nullptr, 0, 10);
  }
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  } else if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
    char buffer[4096];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;) result.said.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(report[0]);
  return result;
}

}  // namespace bh
