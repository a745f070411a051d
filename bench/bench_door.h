// A door run in this process on a TCP link to a caller thread on loopback,
// for the link benchmarks: the real host platform, serial stack and game in
// a scratch folder holding the shipped data and a DOOR32.SYS node.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "context.h"
#include "door/run/program_exit.h"
#include "game/program_entry.h"
#include "host/host_platform.h"

namespace bh::bench {

namespace fs = std::filesystem;

// The caller's end: reads what the door sends and types keys.
class BenchCaller {
 public:
  explicit BenchCaller(int fd) : fd_(fd) {}
  // Reads until text has arrived (after `from`) or timeoutMs pass.
  bool waitFor(const std::string& text, std::size_t from, int timeoutMs = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (received.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until || !readSome(50)) return false;
    }
    return true;
  }
  // Takes what arrives within timeoutMs; false only when the door has hung up.
  bool readSome(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) < 0) return false;
    if (!(p.revents & POLLIN)) return true;
    char buffer[16384];
    const long n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    received.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  // Reads until nothing more arrives for quietMs.
  void drainQuiet(int quietMs) {
    for (;;) {
      const std::size_t before = received.size();
      if (!readSome(quietMs) || received.size() == before) return;
    }
  }
  void type(const std::string& keys) { send(fd_, keys.data(), keys.size(), MSG_NOSIGNAL); }
  std::string received;

 private:
  int fd_;
};

// Runs the door until it ends, with `caller` driving it from another thread;
// `configure` may set the run's options first. Returns the door's exit code,
// or -1 when the scene could not be set up.
inline int runBenchDoor(const std::function<void(BenchCaller&, HostPlatform&)>& caller,
                        const std::function<void(Context&)>& configure = {}) {
  const fs::path folder = fs::temp_directory_path() / ("bh-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(BH_BENCH_DATA_DIR))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
  std::ofstream(folder / "BH.1") << "BBSNAME Bench BBS\r\nBBSTYPE DOOR32\r\nSTATUS ON\r\n";
  std::ofstream(folder / "DOOR32.SYS") << "2\r\n0\r\n38400\r\nBench\r\n1\r\nBench Caller\r\nbench\r\n100\r\n60\r\n1\r\n1\r\n";
  fs::current_path(folder);

  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0) return -1;
  getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size);

  Context ctx;
  ctx.args = {"1"};
  ctx.link.linkGiven = true;
  ctx.link.link = "tcp:127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  if (configure) configure(ctx);
  HostPlatform host(ctx);
  std::thread callerThread([&] {
    const int fd = accept(listener, nullptr, nullptr);
    BenchCaller c(fd);
    caller(c, host);
    close(fd);
  });
  const int code = runWithExitSteps(ctx.exit, [&] { runProgram(ctx); });
  callerThread.join();
  close(listener);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(folder);
  return code;
}

}  // namespace bh::bench
