// A drop-file door on standard I/O as a BBS starts one: a socket pair for
// the caller, no controlling terminal (so no local console), the door's
// files already in its folder. Measures exec to the title's prompt on the
// caller's side; shared by the first-screen and the fleet benchmarks.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace bh::bench {

inline constexpr const char* titlePromptText = "Press <ENTER> To Continue";

// Milliseconds from fork-and-exec of door with args (node first) in folder
// to the title's prompt, or a negative figure when it never came. The
// caller hangs up at the title, which ends the door.
inline double execToTitleMs(const std::string& door, const std::filesystem::path& folder,
                            const std::vector<std::string>& args) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return -1;
  std::vector<std::string> all{door};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int none = open("/dev/null", O_RDWR);
    dup2(fds[1], 0);
    dup2(fds[1], 1);
    dup2(none, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string received;
  double ms = -1;
  while (received.find(titlePromptText) == std::string::npos) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    char buffer[16384];
    const long n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  if (received.find(titlePromptText) != std::string::npos)
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return ms;
}

}  // namespace bh::bench
