// A door server on this machine, started as its systemd socket starts it
// (Accept=yes): an acceptor on a loopback port runs one door per connection
// (--node=auto --link=stdio,rlogin) in one folder, the connection as its
// standard input and output, in a session of its own. Measures the time from
// connecting to the title prompt for 1, 50 and 200 callers arriving at once,
// first with a terminal type that may be a RIP terminal (ansi-bbs: the door
// asks as designed), then with one that cannot (xterm: the door starts at
// once). Then, with the 200 xterm callers at the title and settled, the
// doors' total CPU over at least 60 s and their memory (resident and
// proportional). Every figure has the machine's load beside it.
// With --flood N, instead: N hostile connections held open, each reopened as
// soon as the door lets it go, first silent, then sending one byte of a
// handshake a second; meanwhile real callers, one after another, measure
// the time from connecting to the title, and the doors' memory is summed.
// With --slow-typist, instead: one caller who never names himself at the name
// prompt but types a key every 50 s, and how long his door holds its node.
// Goals: xterm, one caller: at most 150 ms to the title; 200 at once: p95 at
// most 500 ms; under a flood of 1,000, every real caller within 1 s; the
// slow typist let go within 190 s (the logon's three minutes and a slice).
//   bench_door_server [--port N] [--only TERMINAL] [--callers N] [--flood N] [--slow-typist] [SECONDS_IDLE]
// (port 0, the default: any free one; --only and --callers keep the rounds of
// one terminal type or one number of callers; SECONDS_IDLE 0 leaves the idle
// count out, any other value is at least 60)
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
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/machine_load.h"

namespace {

namespace fs = std::filesystem;
using steady = std::chrono::steady_clock;

constexpr const char* titlePrompt = "Press <ENTER> To Continue";
constexpr int roundTimeoutMs = 120000;

struct Call {
  int fd = -1;
  steady::time_point connected;
  double toFirstByteMs = -1;  // the answer to the handshake: the door is running
  double toTitleMs = -1;
  std::string bytes;
};

// A listening socket on the loopback port (0: one the kernel picks); its port in port.
int listenOn(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t size = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 512) != 0) {
    close(fd);
    return -1;
  }
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  port = ntohs(a.sin_port);
  return fd;
}

// The socket unit's part, in a process of its own: accepts each connection
// and starts a door on it, as systemd does with Accept=yes and
// StandardInput=socket. Never returns.
[[noreturn]] void acceptDoors(int listener, const fs::path& folder) {
  signal(SIGCHLD, SIG_IGN);  // the doors are reaped by the kernel
  for (;;) {
    const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    if (fork() == 0) {
      setsid();
      if (chdir(folder.c_str()) != 0) _exit(126);
      const int devNull = open("/dev/null", O_RDWR);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(devNull, 2);
      execl(BH_BENCH_DOOR_BINARY, BH_BENCH_DOOR_BINARY, "--node=auto", "--link=stdio,rlogin",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fd);
  }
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

std::string handshake(int i, const std::string& terminal) {
  const std::string server = "[BENCH]Caller" + std::to_string(i);
  return std::string(1, '\0') + "bench" + '\0' + server + '\0' + terminal + "/38400" + '\0';
}

// Connects n callers at once and waits until each sees the title.
bool connectAll(int port, int n, const std::string& terminal, std::vector<Call>& calls) {
  calls.assign(static_cast<std::size_t>(n), Call{});
  for (int i = 0; i < n; ++i) {
    Call& c = calls[static_cast<std::size_t>(i)];
    c.fd = connectTo(port);
    if (c.fd < 0) return false;
    c.connected = steady::now();
    const std::string h = handshake(i, terminal);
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
      if (calls[i].toFirstByteMs < 0)
        calls[i].toFirstByteMs = std::chrono::duration<double, std::milli>(steady::now() - calls[i].connected).count();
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

// A "Key:   N kB" line of a /proc file, in kB.
long long kilobytes(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + key.size());
  return 0;
}

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// The round's figures; false when a goal was missed.
bool report(const std::string& terminal, int n, const std::vector<Call>& calls, double goalMs, bool goalIsP95) {
  std::vector<double> t, first;
  for (const auto& c : calls) {
    t.push_back(c.toTitleMs);
    first.push_back(c.toFirstByteMs);
  }
  const double median = quantile(t, 0.5), p95 = quantile(t, 0.95), max = quantile(t, 1.0);
  std::printf("%-8s %3d at once: connection to title  median %7.1f ms  p95 %7.1f ms  max %7.1f ms;"
              " to the first byte p95 %7.1f ms  (%s)\n",
              terminal.c_str(), n, median, p95, max, quantile(first, 0.95), bh::bench::machineLoad().c_str());
  if (goalMs <= 0) return true;
  const double measured = goalIsP95 ? p95 : max;
  const bool met = measured <= goalMs;
  std::printf("         %s: %s at most %.0f ms\n", met ? "PASS" : "FAIL", goalIsP95 ? "p95" : "every caller", goalMs);
  return met;
}

// A connection begun without waiting: a flood's, whose door may be long in
// coming.
int connectSoon(int port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
    close(fd);
    return -1;
  }
  return fd;
}

struct Hostile {
  int fd = -1;
  std::size_t sent = 0;  // bytes of its handshake sent so far
  steady::time_point nextByte;
};

// n hostile connections kept open (reopened as soon as a door lets one go),
// silent or a byte a second, while real callers come one after another;
// false when a real caller missed the goal.
bool floodRound(int port, pid_t acceptor, int n, bool slow, int realCallers, double goalMs) {
  std::vector<Hostile> flood(static_cast<std::size_t>(n));
  const std::string never = std::string(1, '\0') + "flood" + '\0' + "[BENCH]Flood" + '\0' + "xterm";  // no final NUL
  int reopened = 0;
  auto keepUp = [&](steady::time_point until) {
    while (steady::now() < until) {
      std::vector<pollfd> fds;
      for (auto& h : flood) {
        if (h.fd < 0) {
          h.fd = connectSoon(port);
          h.sent = 0;
          h.nextByte = steady::now() + std::chrono::seconds(1);
          ++reopened;
        }
        fds.push_back({h.fd, POLLIN, 0});
      }
      poll(fds.data(), fds.size(), 20);
      const auto now = steady::now();
      for (std::size_t i = 0; i < flood.size(); ++i) {
        Hostile& h = flood[i];
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
          char buffer[512];
          if (recv(h.fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) {
            close(h.fd);
            h.fd = -1;
            continue;
          }
        }
        if (slow && now >= h.nextByte && h.sent < never.size()) {
          if (send(h.fd, never.data() + h.sent, 1, MSG_DONTWAIT | MSG_NOSIGNAL) == 1) ++h.sent;
          h.nextByte = now + std::chrono::seconds(1);
        }
      }
    }
  };
  // The flood first reaches its full strength.
  keepUp(steady::now() + std::chrono::seconds(8));
  reopened = 0;
  const auto floodStart = steady::now();
  std::vector<double> t;
  bool met = true;
  for (int r = 0; r < realCallers; ++r) {
    const auto start = steady::now();
    bool reached = false;
    // The real caller's own connection, its answer read between the flood's turns.
    const int fd = connectTo(port);
    if (fd >= 0) {
      const std::string h = handshake(r, "xterm");
      send(fd, h.data(), h.size(), MSG_NOSIGNAL);
      std::string bytes;
      while (!reached && steady::now() - start < std::chrono::seconds(30)) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
          char buffer[16384];
          const long got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
          if (got <= 0) break;
          bytes.append(buffer, static_cast<std::size_t>(got));
          reached = bytes.find(titlePrompt) != std::string::npos;
        }
        if (!reached) keepUp(steady::now() + std::chrono::milliseconds(5));
      }
      close(fd);
    }
    const double ms = std::chrono::duration<double, std::milli>(steady::now() - start).count();
    t.push_back(reached ? ms : 1e9);
    met = met && reached && ms <= goalMs;
    keepUp(steady::now() + std::chrono::milliseconds(500));
  }
  const double seconds = std::chrono::duration<double>(steady::now() - floodStart).count();
  long long pss = 0;
  const auto doors = childrenOf(acceptor);
  for (const pid_t p : doors) pss += kilobytes("/proc/" + std::to_string(p) + "/smaps_rollup", "Pss:");
  std::printf("%4d %s connections (%d reopened, %.0f a second): %d real callers, connection to title median"
              " %.1f ms, max %.1f ms; %zu doors at the end, proportional memory %.1f MB  (%s)\n",
              n, slow ? "one-byte-a-second" : "silent", reopened, reopened / seconds, realCallers, quantile(t, 0.5),
              quantile(t, 1.0), doors.size(), static_cast<double>(pss) / 1024, bh::bench::machineLoad().c_str());
  std::printf("         %s: every real caller within %.0f ms\n", met ? "PASS" : "FAIL", goalMs);
  for (auto& h : flood)
    if (h.fd >= 0) close(h.fd);
  return met;
}

// A caller whose BBS gives a tag but no name types a key every 50 s at the
// name prompt and never his name: his door must let him go, and its node,
// in bounded time. False when it held on.
bool slowTypist(int port, const fs::path& folder) {
  constexpr int keyEveryMs = 50000, goalMs = 190000, giveUpMs = 300000;
  const int fd = connectTo(port);
  if (fd < 0) return false;
  const std::string hello = std::string(1, '\0') + "slow" + '\0' + "[BENCH]" + '\0' + "xterm" + '\0';
  send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
  std::string bytes;
  const auto start = steady::now();
  auto nextKey = start;
  bool closed = false;
  while (!closed && steady::now() - start < std::chrono::milliseconds(giveUpMs)) {
    if (steady::now() >= nextKey && bytes.find("Please enter your name below:") != std::string::npos) {
      send(fd, "x", 1, MSG_NOSIGNAL);
      nextKey = steady::now() + std::chrono::milliseconds(keyEveryMs);
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buffer[4096];
    const long got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got <= 0) closed = true;
    else bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  const double ms = std::chrono::duration<double, std::milli>(steady::now() - start).count();
  const bool told = bytes.find("No name was entered.") != std::string::npos;
  const bool met = closed && told && ms <= goalMs && !anyNodeHeld(folder, 1);
  std::printf("a key every %d s at the name prompt: %s after %.1f s%s  (%s)\n", keyEveryMs / 1000,
              closed ? "let go" : "still held", ms / 1000, told ? ", told \"No name was entered.\"" : "",
              bh::bench::machineLoad().c_str());
  std::printf("         %s: let go within %d s\n", met ? "PASS" : "FAIL", goalMs / 1000);
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  int port = 0;
  int idleSeconds = 60;
  std::string only;  // one terminal type's rounds
  int onlyCallers = 0;
  int flood = 0;
  bool slow = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--port" && i + 1 < argc)
      port = std::atoi(argv[++i]);
    else if (a == "--slow-typist")
      slow = true;
    else if (a == "--flood" && i + 1 < argc)
      flood = std::max(1, std::atoi(argv[++i]));
    else if (a == "--only" && i + 1 < argc)
      only = argv[++i];
    else if (a == "--callers" && i + 1 < argc)
      onlyCallers = std::atoi(argv[++i]);
    else
      idleSeconds = std::atoi(argv[i]) == 0 ? 0 : std::max(60, std::atoi(argv[i]));
  }
  const fs::path folder = fs::temp_directory_path() / ("bh-server-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(BH_BENCH_DATA_DIR))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
  std::ofstream(folder / "doorio.ctl") << "BBSTYPE SERVER\r\nSTATUS ON\r\n";

  const int listener = listenOn(port);
  if (listener < 0) {
    std::printf("cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  const pid_t acceptor = fork();
  if (acceptor == 0) acceptDoors(listener, folder);
  close(listener);
  signal(SIGPIPE, SIG_IGN);
  std::printf("door server on 127.0.0.1:%d\n", port);

  struct Round {
    const char* terminal;
    int callers;
    double goalMs;  // 0: none
    bool goalIsP95;
  };
  const Round rounds[] = {
      {"ansi-bbs", 1, 0, false}, {"ansi-bbs", 50, 0, false}, {"ansi-bbs", 200, 0, false},
      {"xterm", 1, 150, false},  {"xterm", 50, 0, false},    {"xterm", 200, 500, true},
  };
  int status = 0;
  if (slow) {
    status = slowTypist(port, folder) ? 0 : 1;
    kill(acceptor, SIGTERM);
    waitpid(acceptor, nullptr, 0);
    fs::remove_all(folder);
    return status;
  }
  if (flood > 0) {
    constexpr int realCallers = 20;
    constexpr double floodGoalMs = 1000;
    for (const bool slow : {false, true})
      if (!floodRound(port, acceptor, flood, slow, realCallers, floodGoalMs)) status = 1;
    kill(acceptor, SIGTERM);
    waitpid(acceptor, nullptr, 0);
    poll(nullptr, 0, 6000);  // the last doors of the flood end
    fs::remove_all(folder);
    return status;
  }
  std::vector<Call> calls;
  for (const Round& r : rounds) {
    if (!only.empty() && only != r.terminal) continue;
    if (onlyCallers != 0 && onlyCallers != r.callers) continue;
    if (!calls.empty()) hangUpAll(calls, folder);
    if (!connectAll(port, r.callers, r.terminal, calls)) {
      std::printf("%s, %d at once: not every caller reached the title within %d s\n", r.terminal, r.callers,
                  roundTimeoutMs / 1000);
      status = 1;
      break;
    }
    if (!report(r.terminal, r.callers, calls, r.goalMs, r.goalIsP95)) status = 1;
    long long startNs = 0;
    const auto doors = childrenOf(acceptor);
    for (const pid_t p : doors) startNs += bh::bench::cpuNs(p);
    std::printf("         CPU per door from exec to the title: %.1f ms\n",
                static_cast<double>(startNs) / 1e6 / static_cast<double>(std::max<std::size_t>(doors.size(), 1)));
  }

  if (!calls.empty() && calls.size() == 200 && idleSeconds > 0) {
    // The 200 callers wait at the title; the doors settle (their last
    // output and the first status ticks) before the count starts.
    poll(nullptr, 0, 3000);
    const auto doors = childrenOf(acceptor);
    long long before = 0, after = 0;
    for (const pid_t p : doors) before += bh::bench::cpuNs(p);
    const auto start = steady::now();
    poll(nullptr, 0, idleSeconds * 1000);
    const double wall = std::chrono::duration<double>(steady::now() - start).count();
    long long rss = 0, pss = 0;
    for (const pid_t p : doors) {
      after += bh::bench::cpuNs(p);
      rss += kilobytes("/proc/" + std::to_string(p) + "/status", "VmRSS:");
      pss += kilobytes("/proc/" + std::to_string(p) + "/smaps_rollup", "Pss:");
    }
    const double cpuSeconds = static_cast<double>(after - before) / 1e9;
    const double perDoor = static_cast<double>(std::max<std::size_t>(doors.size(), 1));
    std::printf("%zu idle doors over %.1f s: CPU %.4f s in all (%.3f%% of one core; %.5f%% per door)  (%s)\n",
                doors.size(), wall, cpuSeconds, 100 * cpuSeconds / wall, 100 * cpuSeconds / wall / perDoor,
                bh::bench::machineLoad().c_str());
    std::printf("memory: resident %.1f MB in all (%.0f kB per door), proportional %.1f MB (%.0f kB per door)\n",
                static_cast<double>(rss) / 1024, static_cast<double>(rss) / perDoor, static_cast<double>(pss) / 1024,
                static_cast<double>(pss) / perDoor);
  }
  if (!calls.empty()) hangUpAll(calls, folder);
  kill(acceptor, SIGTERM);
  waitpid(acceptor, nullptr, 0);
  fs::remove_all(folder);
  return status;
}
