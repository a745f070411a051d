// A door server on this machine, started as its systemd socket starts it:
// systemd-socket-activate accepts on a loopback port and runs one door per
// connection (--node=auto --link=stdio,rlogin) in one folder. Measures the
// time from connecting to the title prompt for 1, 50 and 200 callers
// arriving at once, then, with 200 callers idle at the title, the doors'
// total CPU over 10 s and their memory (resident and proportional).
//   bench_door_server [SECONDS_IDLE]
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using steady = std::chrono::steady_clock;

constexpr const char* titlePrompt = "Press <ENTER> To Continue";
constexpr int roundTimeoutMs = 120000;

struct Call {
  int fd = -1;
  steady::time_point connected;
  double toTitleMs = -1;
  std::string bytes;
};

int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  close(fd);
  return ntohs(a.sin_port);
}

int connectTo(int port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  for (int tries = 0; tries < 250; ++tries) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return fd;
    close(fd);
    poll(nullptr, 0, 20);
  }
  return -1;
}

std::string handshake(int i) {
  const std::string server = "[BENCH]Caller" + std::to_string(i);
  return std::string(1, '\0') + "bench" + '\0' + server + '\0' + "ansi-bbs/38400" + '\0';
}

// Connects n callers at once and waits until each sees the title.
bool connectAll(int port, int n, std::vector<Call>& calls) {
  calls.assign(static_cast<std::size_t>(n), Call{});
  for (int i = 0; i < n; ++i) {
    Call& c = calls[static_cast<std::size_t>(i)];
    c.fd = connectTo(port);
    if (c.fd < 0) return false;
    c.connected = steady::now();
    const std::string h = handshake(i);
    send(c.fd, h.data(), h.size(), MSG_NOSIGNAL);
  }
  const auto until = steady::now() + std::chrono::milliseconds(roundTimeoutMs);
  int waiting = n;
  while (waiting > 0 && steady::now() < until) {
    std::vector<pollfd> fds;
    for (auto& c : calls) fds.push_back({c.toTitleMs < 0 ? c.fd : -1, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 100) <= 0) continue;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[16384];
      const long got = recv(calls[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got <= 0) return false;
      calls[i].bytes.append(buffer, static_cast<std::size_t>(got));
      if (calls[i].bytes.find(titlePrompt) != std::string::npos) {
        calls[i].toTitleMs = std::chrono::duration<double, std::milli>(steady::now() - calls[i].connected).count();
        --waiting;
      }
    }
  }
  return waiting == 0;
}

bool anyNodeHeld(const fs::path& folder, int n) {
  for (int node = 1; node <= n; ++node) {
    const int fd = open((folder / ("BHNODE." + std::to_string(node))).c_str(), O_RDONLY);
    if (fd < 0) continue;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    if (held) return true;
  }
  return false;
}

void hangUpAll(std::vector<Call>& calls, const fs::path& folder) {
  for (auto& c : calls)
    if (c.fd >= 0) close(c.fd);
  const auto until = steady::now() + std::chrono::seconds(60);
  while (anyNodeHeld(folder, static_cast<int>(calls.size())) && steady::now() < until) poll(nullptr, 0, 50);
  calls.clear();
}

std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> pids;
  DIR* proc = opendir("/proc");
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t ppid;
    rest >> state >> ppid;
    if (ppid == parent) pids.push_back(pid);
  }
  if (proc) closedir(proc);
  return pids;
}

// User and system time of a process, in clock ticks.
long long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) stime = std::atoll(field.c_str());
  }
  return utime + stime;
}

// A "Key:   N kB" line of a /proc file, in kB.
long long kilobytes(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + key.size());
  return 0;
}

void report(int n, const std::vector<Call>& calls) {
  std::vector<double> t;
  for (const auto& c : calls) t.push_back(c.toTitleMs);
  std::sort(t.begin(), t.end());
  std::printf("%3d at once: connection to title  median %7.1f ms  p95 %7.1f ms  max %7.1f ms\n", n,
              t[t.size() / 2], t[std::min(t.size() - 1, t.size() * 95 / 100)], t.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int idleSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  if (access("/usr/bin/systemd-socket-activate", X_OK) != 0) {
    std::printf("systemd-socket-activate is missing (Debian package systemd)\n");
    return 1;
  }
  const fs::path folder = fs::temp_directory_path() / ("bh-server-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(BH_BENCH_DATA_DIR))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
  std::ofstream(folder / "doorio.ctl") << "BBSTYPE SERVER\r\nSTATUS ON\r\n";

  const int port = freePort();
  const std::string listen = "--listen=127.0.0.1:" + std::to_string(port);
  const pid_t activator = fork();
  if (activator == 0) {
    setsid();
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int devNull = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) dup2(devNull, fd);
    execl("/usr/bin/systemd-socket-activate", "systemd-socket-activate", listen.c_str(), "--accept", "--inetd",
          BH_BENCH_DOOR_BINARY, "--node=auto", "--link=stdio,rlogin", static_cast<char*>(nullptr));
    _exit(127);
  }
  signal(SIGPIPE, SIG_IGN);

  int status = 0;
  std::vector<Call> calls;
  for (const int n : {1, 50, 200}) {
    if (!connectAll(port, n, calls)) {
      std::printf("%d at once: not every caller reached the title within %d s\n", n, roundTimeoutMs / 1000);
      status = 1;
      break;
    }
    report(n, calls);
    if (n != 200) hangUpAll(calls, folder);
  }

  if (status == 0) {
    // The 200 callers wait at the title.
    const auto doors = childrenOf(activator);
    long long before = 0, after = 0;
    for (const pid_t p : doors) before += cpuTicks(p);
    const auto start = steady::now();
    poll(nullptr, 0, idleSeconds * 1000);
    const double wall = std::chrono::duration<double>(steady::now() - start).count();
    long long rss = 0, pss = 0;
    for (const pid_t p : doors) {
      after += cpuTicks(p);
      rss += kilobytes("/proc/" + std::to_string(p) + "/status", "VmRSS:");
      pss += kilobytes("/proc/" + std::to_string(p) + "/smaps_rollup", "Pss:");
    }
    const double cpuSeconds = static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf("%zu idle doors over %.1f s: CPU %.2f s in all (%.2f%% of one core; %.4f%% per door)\n",
                doors.size(), wall, cpuSeconds, 100 * cpuSeconds / wall,
                100 * cpuSeconds / wall / static_cast<double>(std::max<std::size_t>(doors.size(), 1)));
    std::printf("memory: resident %.1f MB in all (%.0f kB per door), proportional %.1f MB (%.0f kB per door)\n",
                static_cast<double>(rss) / 1024, static_cast<double>(rss) / static_cast<double>(doors.size()),
                static_cast<double>(pss) / 1024, static_cast<double>(pss) / static_cast<double>(doors.size()));
    hangUpAll(calls, folder);
  }
  kill(activator, SIGTERM);
  waitpid(activator, nullptr, 0);
  fs::remove_all(folder);
  return status;
}
