// Whole doors as a BBS runs them, each scenario measured for every door
// binary named on the command line in the same run, the builds interleaved
// (A then B, then B then A, for --rounds rounds), so each meets the same
// machine; bench/door_fleet.sh builds two commits and names them by commit:
//
//   bench_door_fleet [--rounds N] [--seconds N] [--doors N] [--busy N] [--only SCENARIO] LABEL=BINARY...
//
// (SCENARIO: idle, fleet, typists, paced, loaded, start or flood.) Every figure is
// printed for each round with the machine's load when it was taken, then the
// median of the rounds.
//
// - one door idle at the board for N seconds (default 60), from 1.5 s after
//   the caller's last key: CPU % of a core and wake-ups a second, with a
//   TCP caller (no screen: nobody watches it) and as a local game on a PTY;
// - many idle doors with TCP callers (default 200; the memory goal is for
//   --doors 50): total CPU %, RSS and PSS per door;
// - 50 doors, each caller pressing a key every 100 ms: total CPU %, round
//   trip from a key to the first byte of the answer, p50 and p99, and per
//   key the CPU and the time the doors waited for a processor (schedstat);
// - the same at a typist's pace, a key every 400 ms;
// - the same on a loaded machine: --busy processes (default one per usable
//   processor) spin while the typists type;
// - exec to the title over TCP, locally, and for a drop-file door on
//   standard I/O with and without the control file's NORIP line, and exec
//   to exit for a refused node number without a screen (median of five);
// - a closed-loop key flood (next key once the answer has begun): keys a
//   second and CPU per key.
//
// Everything is on loopback (ports the kernel picks) in a scratch folder;
// door processes are this run's own children and are ended with it. Goals:
// an idle door at most 0.02 % of a core; one nobody watches at most a
// wake-up in 20 s, under 400 KiB PSS each with 50 of them; a drop-file
// door with NORIP at its title within 50 ms of exec.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/drop_file_start.h"
#include "bench/machine_load.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* titlePrompt = "Press <ENTER> To Continue";
constexpr const char* boardLegend = "Hall Of Kings";
constexpr const char* logonPrompt = "enter your name";
constexpr int setUpLimitMs = 120000;
constexpr std::size_t keptOutput = 1 << 16;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// --- what the kernel knows of a door process ---

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using bh::bench::cpuNs;

// Time spent runnable but waiting for a processor, in nanoseconds.
long long runQueueNs(pid_t pid) {
  long long onCpu = 0, waiting = 0;
  std::sscanf(readFile("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "%lld %lld", &onCpu, &waiting);
  return waiting;
}

long long statusField(const std::string& text, const std::string& name) {
  const std::size_t at = text.find(name + ":");
  return at == std::string::npos ? 0 : std::atoll(text.c_str() + at + name.size() + 1);
}

// Times the door went to sleep of its own accord, and so was woken again:
// its wake-ups. (Being taken off the processor by a busy machine is not one.)
long long switches(pid_t pid) {
  return statusField(readFile("/proc/" + std::to_string(pid) + "/status"), "voluntary_ctxt_switches");
}

struct Memory {
  long long rssKb = 0, pssKb = 0;
};
Memory memory(pid_t pid) {
  const std::string s = readFile("/proc/" + std::to_string(pid) + "/smaps_rollup");
  return {statusField(s, "Rss"), statusField(s, "Pss")};
}

// --- the scene: a node folder and the doors in it ---

class Scratch {
 public:
  explicit Scratch(int nodes) {
    folder_ = fs::temp_directory_path() / ("bh-fleet-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    for (const auto& entry : fs::directory_iterator(BH_BENCH_DATA_DIR))
      if (entry.is_regular_file())
        fs::copy_file(entry.path(), folder_ / entry.path().filename(), fs::copy_options::overwrite_existing);
    for (int node = 1; node <= nodes; ++node)
      std::ofstream(folder_ / ("BH." + std::to_string(node))) << "BBSNAME Bench BBS\r\nBBSTYPE DOOR32\r\nSTATUS ON\r\n";
    std::ofstream(folder_ / "DOOR32.SYS")
        << "2\r\n0\r\n38400\r\nBench\r\n1\r\nBench Caller\r\nbench\r\n100\r\n60\r\n1\r\n1\r\n";
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
};

// One end the bench reads and types on: a caller's socket or a local PTY.
struct Line {
  int fd = -1;
  std::string out;  // the latest output, at most keptOutput bytes
  std::size_t seen = 0;  // bytes read in all
  bool closed = false;

  // Reads what is there; false when the other side is gone.
  bool take() {
    char buffer[16384];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        out.append(buffer, static_cast<std::size_t>(n));
        seen += static_cast<std::size_t>(n);
        if (out.size() > keptOutput) out.erase(0, out.size() - keptOutput / 2);
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EINTR)) closed = true;
      return !closed;
    }
  }
  void type(const std::string& keys) const {
    if (write(fd, keys.data(), keys.size()) < 0) return;
  }
  bool shows(const char* text) const { return out.find(text) != std::string::npos; }
};

void nonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads every line until done() holds or limitMs pass; false on the limit.
bool pumpUntil(std::vector<Line*> lines, const std::function<bool()>& done, int limitMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (Clock::now() > until) return false;
    std::vector<pollfd> set;
    for (Line* l : lines)
      if (!l->closed) set.push_back({l->fd, POLLIN, 0});
    if (set.empty()) return done();
    poll(set.data(), set.size(), 50);
    for (Line* l : lines)
      if (!l->closed) l->take();
  }
  return true;
}

struct Door {
  pid_t pid = -1;
  Line line;
  Clock::time_point started;
};

class Listener {
 public:
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 512) != 0) std::abort();
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
  }
  ~Listener() { close(fd_); }
  int port() const { return port_; }
  // The next caller's socket, or -1 after limitMs.
  int accept(int limitMs) const {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, limitMs) <= 0) return -1;
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) nonBlocking(fd);
    return fd;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The door with no terminal of its own (a new session), as a BBS starts it
// for a network caller: there is no local screen.
pid_t spawnHeadless(const std::string& exe, const fs::path& folder, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setsid();
  if (chdir(folder.c_str()) != 0) _exit(127);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(exe.c_str(), argv.data());
  _exit(127);
}

std::vector<Door> startTcpDoors(const std::string& exe, const fs::path& folder, const Listener& listener, int count) {
  std::vector<Door> doors(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    doors[i].started = Clock::now();
    doors[i].pid = spawnHeadless(exe, folder,
                                 {std::to_string(i + 1), "--link=tcp:127.0.0.1:" + std::to_string(listener.port()) + ",raw"});
  }
  // Which socket belongs to which process does not matter: every caller is the same.
  for (auto& d : doors) d.line.fd = listener.accept(setUpLimitMs);
  return doors;
}

Door startLocalDoor(const std::string& exe, const fs::path& folder) {
  Door d;
  winsize size{25, 80, 0, 0};
  int master = -1;
  d.started = Clock::now();
  d.pid = forkpty(&master, nullptr, nullptr, &size);
  if (d.pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    execl(exe.c_str(), exe.c_str(), "/L", static_cast<char*>(nullptr));
    _exit(127);
  }
  d.line.fd = master;
  nonBlocking(master);
  return d;
}

std::vector<Line*> linesOf(std::vector<Door>& doors) {
  std::vector<Line*> lines;
  for (auto& d : doors) lines.push_back(&d.line);
  return lines;
}

// Through the title (and the local logon) to the board, whose prompt waits.
bool toBoard(std::vector<Door>& doors, bool local) {
  auto lines = linesOf(doors);
  auto all = [&](const char* text) {
    return [&doors, text] {
      return std::all_of(doors.begin(), doors.end(), [&](const Door& d) { return d.line.shows(text); });
    };
  };
  if (local) {
    if (!pumpUntil(lines, all(logonPrompt), setUpLimitMs)) return false;
    for (auto& d : doors) d.line.type("\r");  // the sysop's own name
  }
  if (!pumpUntil(lines, all(titlePrompt), setUpLimitMs)) return false;
  for (auto& d : doors) {
    d.line.out.clear();
    d.line.type("\r");
  }
  if (!pumpUntil(lines, all(boardLegend), setUpLimitMs)) return false;
  pumpUntil(lines, [] { return false; }, 500);  // the rest of the board
  return true;
}

// Hangs up on every door and reaps it; one that does not end is killed.
void endDoors(std::vector<Door>& doors) {
  for (auto& d : doors)
    if (d.line.fd >= 0) close(d.line.fd);
  const auto until = Clock::now() + std::chrono::seconds(15);
  for (auto& d : doors) {
    if (d.pid <= 0) continue;
    for (;;) {
      if (waitpid(d.pid, nullptr, WNOHANG) == d.pid) break;
      if (Clock::now() > until) {
        kill(d.pid, SIGKILL);
        waitpid(d.pid, nullptr, 0);
        break;
      }
      usleep(10000);
    }
    d.pid = -1;
  }
}

struct Load {
  double cpuPercent = 0, wakeUpsPerSecond = 0;
};

// What the doors use while the bench only reads what they send.
Load idleLoad(std::vector<Door>& doors, int seconds) {
  long long cpu0 = 0, sw0 = 0;
  for (auto& d : doors) cpu0 += cpuNs(d.pid), sw0 += switches(d.pid);
  const auto t0 = Clock::now();
  pumpUntil(linesOf(doors), [] { return false; }, seconds * 1000);
  const double wall = secondsSince(t0);
  long long cpu1 = 0, sw1 = 0;
  for (auto& d : doors) cpu1 += cpuNs(d.pid), sw1 += switches(d.pid);
  return {100.0 * static_cast<double>(cpu1 - cpu0) / 1e9 / wall, static_cast<double>(sw1 - sw0) / wall};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// --- the scenarios; each answers its figures by name ---

using Figures = std::map<std::string, double>;

struct Options {
  int rounds = 2;
  int seconds = 60;
  int busy = -1;  // spinning processes in the loaded case; -1: one per usable processor
  int fleet = 200;
  int typists = 50;
  std::string only;
};

// A door sleeps in short steps for a second after the caller's last key
// (the key to the board); what it costs idle is measured after that.
constexpr int typingSettleMs = 1500;

Figures idleOne(const std::string& exe, const Options& o) {
  Figures f;
  {
    Scratch scene(1);
    Listener listener;
    auto doors = startTcpDoors(exe, scene.folder(), listener, 1);
    if (toBoard(doors, false)) {
      pumpUntil(linesOf(doors), [] { return false; }, typingSettleMs);
      const Load l = idleLoad(doors, o.seconds);
      f["idle TCP door: CPU % of a core"] = l.cpuPercent;
      f["idle TCP door: wake-ups/s"] = l.wakeUpsPerSecond;
    }
    endDoors(doors);
  }
  {
    Scratch scene(0);
    std::vector<Door> doors{startLocalDoor(exe, scene.folder())};
    if (toBoard(doors, true)) {
      pumpUntil(linesOf(doors), [] { return false; }, typingSettleMs);
      const Load l = idleLoad(doors, o.seconds);
      f["idle local game: CPU % of a core"] = l.cpuPercent;
      f["idle local game: wake-ups/s"] = l.wakeUpsPerSecond;
    }
    endDoors(doors);
  }
  return f;
}

Figures idleFleet(const std::string& exe, const Options& o) {
  Figures f;
  Scratch scene(o.fleet);
  Listener listener;
  auto doors = startTcpDoors(exe, scene.folder(), listener, o.fleet);
  if (toBoard(doors, false)) {
    pumpUntil(linesOf(doors), [] { return false; }, typingSettleMs);
    const Load l = idleLoad(doors, o.seconds);
    Memory total;
    for (auto& d : doors) {
      const Memory m = memory(d.pid);
      total.rssKb += m.rssKb;
      total.pssKb += m.pssKb;
    }
    const std::string n = std::to_string(o.fleet);
    f[n + " idle TCP doors: total CPU % of a core"] = l.cpuPercent;
    f[n + " idle TCP doors: wake-ups/s per door"] = l.wakeUpsPerSecond / o.fleet;
    f[n + " idle TCP doors: RSS per door, KiB"] = static_cast<double>(total.rssKb) / o.fleet;
    f[n + " idle TCP doors: PSS per door, KiB"] = static_cast<double>(total.pssKb) / o.fleet;
  }
  endDoors(doors);
  return f;
}

// Processes that spin on a processor each until the object goes: a loaded machine.
class BusyLoad {
 public:
  static constexpr unsigned busyLimitSeconds = 600;  // a spinner ends by itself after this
  explicit BusyLoad(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the bench
        alarm(busyLimitSeconds);
        volatile unsigned long spins = 0;
        for (;;) spins = spins + 1UL;
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~BusyLoad() {
    for (const pid_t p : pids_) kill(p, SIGKILL);
    for (const pid_t p : pids_) waitpid(p, nullptr, 0);
  }
  BusyLoad(const BusyLoad&) = delete;
  BusyLoad& operator=(const BusyLoad&) = delete;

 private:
  std::vector<pid_t> pids_;
};

// Keys sent this soon after the wall clock's second began meet the doors'
// once-a-second status tick.
constexpr int secondStartMs = 50;

Figures typeEvery(const std::string& exe, const Options& o, int busy, int keyGapMs) {
  Figures f;
  Scratch scene(o.typists);
  Listener listener;
  auto doors = startTcpDoors(exe, scene.folder(), listener, o.typists);
  if (toBoard(doors, false)) {
    const int n = o.typists;
    std::vector<Clock::time_point> sentAt(static_cast<std::size_t>(n));
    std::vector<std::size_t> seenAtSend(static_cast<std::size_t>(n));
    std::vector<bool> waiting(static_cast<std::size_t>(n), false);
    std::vector<int> sent(static_cast<std::size_t>(n), 0);
    std::vector<double> rtt, nearTheSecond, elsewhere;
    std::vector<int> sentPhaseMs(static_cast<std::size_t>(n), 0);  // ms into the wall clock's second
    const BusyLoad load(busy);
    long long cpu0 = 0, queued0 = 0;
    for (auto& d : doors) cpu0 += cpuNs(d.pid), queued0 += runQueueNs(d.pid);
    const auto t0 = Clock::now();
    const auto end = t0 + std::chrono::seconds(std::max(5, o.seconds * 2 / 3));
    std::vector<pollfd> set;
    for (auto& d : doors) set.push_back({d.line.fd, POLLIN, 0});
    while (Clock::now() < end) {
      const auto now = Clock::now();
      Clock::time_point next = end;
      for (int i = 0; i < n; ++i) {
        // Door i types at t0 + i * 2 ms + k * keyGapMs.
        const auto due = t0 + std::chrono::milliseconds(i * 2 + sent[i] * keyGapMs);
        if (due <= now) {
          Door& d = doors[i];
          seenAtSend[i] = d.line.seen;
          sentAt[i] = Clock::now();
          sentPhaseMs[i] = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count() %
                                            1000);
          waiting[i] = true;
          d.line.type(sent[i] % 2 == 0 ? "6" : "4");
          ++sent[i];
        }
        next = std::min(next, t0 + std::chrono::milliseconds(i * 2 + sent[i] * keyGapMs));
      }
      const int waitMs = static_cast<int>(std::max<long long>(
          0, std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count()));
      poll(set.data(), set.size(), waitMs);
      for (int i = 0; i < n; ++i) {
        if (!(set[i].revents & POLLIN)) continue;
        doors[i].line.take();
        if (waiting[i] && doors[i].line.seen > seenAtSend[i]) {
          rtt.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt[i]).count());
          (sentPhaseMs[i] < secondStartMs ? nearTheSecond : elsewhere).push_back(rtt.back());
          waiting[i] = false;
        }
      }
    }
    const double wall = secondsSince(t0);
    long long cpu1 = 0, queued1 = 0;
    for (auto& d : doors) cpu1 += cpuNs(d.pid), queued1 += runQueueNs(d.pid);
    const double keys = static_cast<double>(std::max<std::size_t>(rtt.size(), 1));
    const std::string label = std::to_string(n) + " doors, a key each every " + std::to_string(keyGapMs) + " ms" +
                              (busy > 0 ? ", " + std::to_string(busy) + " busy processes" : std::string()) + ": ";
    f[label + "total CPU % of a core"] = 100.0 * static_cast<double>(cpu1 - cpu0) / 1e9 / wall;
    f[label + "key round trip p50, ms"] = quantile(rtt, 0.5);
    f[label + "key round trip p99, ms"] = quantile(rtt, 0.99);
    f[label + "key round trip p99, keys sent in a second's first 50 ms"] = quantile(nearTheSecond, 0.99);
    f[label + "key round trip p99, the other keys"] = quantile(elsewhere, 0.99);
    f[label + "CPU per key, us"] = static_cast<double>(cpu1 - cpu0) / 1e3 / keys;
    f[label + "waiting for a processor per key, us"] = static_cast<double>(queued1 - queued0) / 1e3 / keys;
  }
  endDoors(doors);
  return f;
}

Figures typists(const std::string& exe, const Options& o) { return typeEvery(exe, o, 0, 100); }

// A typist's pace: each key's door is still in its short steps when the
// next key comes, so every step is a wake that finds the line empty.
Figures pacedTypists(const std::string& exe, const Options& o) { return typeEvery(exe, o, 0, 400); }

Figures loadedTypists(const std::string& exe, const Options& o) {
  return typeEvery(exe, o, o.busy >= 0 ? o.busy : bh::bench::usableProcessors(), 100);
}

// A drop-file door on standard I/O (DOOR32.SYS, ANSI) whose control file
// holds these lines: exec to the title, in ms.
double dropFileTitleMs(const std::string& exe, const std::string& controlLines) {
  Scratch scene(0);
  std::ofstream(scene.folder() / "BH.1", std::ios::binary) << "BBSNAME Bench BBS\r\nBBSTYPE DOOR32\r\n" << controlLines;
  std::ofstream(scene.folder() / "door32.sys", std::ios::binary)
      << "0\r\n0\r\n38400\r\nBench\r\n7\r\nBench Caller\r\nbench\r\n100\r\n45\r\n1\r\n1\r\n";
  return bh::bench::execToTitleMs(exe, scene.folder(), {"1", "--dropfile=door32.sys", "--link=stdio", "--log=off"});
}

Figures startUps(const std::string& exe, const Options&) {
  Figures f;
  constexpr int runs = 5;
  std::vector<double> tcp, local, refused, dropFile, dropFileNoRip;
  for (int run = 0; run < runs; ++run) {
    // A build that does not know the line reads past it and probes.
    dropFile.push_back(dropFileTitleMs(exe, ""));
    dropFileNoRip.push_back(dropFileTitleMs(exe, "NORIP\r\n"));
    {
      Scratch scene(1);
      Listener listener;
      auto doors = startTcpDoors(exe, scene.folder(), listener, 1);
      if (pumpUntil(linesOf(doors), [&] { return doors[0].line.shows(titlePrompt); }, setUpLimitMs))
        tcp.push_back(secondsSince(doors[0].started));
      endDoors(doors);
    }
    {
      Scratch scene(0);
      std::vector<Door> doors{startLocalDoor(exe, scene.folder())};
      Line& l = doors[0].line;
      if (pumpUntil({&l}, [&] { return l.shows(logonPrompt); }, setUpLimitMs)) {
        l.type("\r");
        if (pumpUntil({&l}, [&] { return l.shows(titlePrompt); }, setUpLimitMs))
          local.push_back(secondsSince(doors[0].started));
      }
      endDoors(doors);
    }
    {
      Scratch scene(0);
      const auto t0 = Clock::now();
      const pid_t pid = spawnHeadless(exe, scene.folder(), {"300"});
      int status = 0;
      if (waitpid(pid, &status, 0) == pid) refused.push_back(secondsSince(t0));
    }
  }
  f["exec to title, TCP caller, s"] = median(tcp);
  f["exec to title, local game, s"] = median(local);
  f["exec to exit, refused node, no screen, s"] = median(refused);
  f["exec to title, drop-file door on stdio, ms"] = median(dropFile);
  f["exec to title, drop-file door on stdio, NORIP line, ms"] = median(dropFileNoRip);
  return f;
}

Figures flood(const std::string& exe, const Options& o) {
  Figures f;
  Scratch scene(1);
  Listener listener;
  auto doors = startTcpDoors(exe, scene.folder(), listener, 1);
  if (toBoard(doors, false)) {
    Line& l = doors[0].line;
    const pid_t pid = doors[0].pid;
    long keys = 0;
    const long long cpu0 = cpuNs(pid);
    const auto t0 = Clock::now();
    const auto end = t0 + std::chrono::seconds(std::max(3, o.seconds / 6));
    while (Clock::now() < end && !l.closed) {
      const std::size_t before = l.seen;
      l.type(keys % 2 == 0 ? "6" : "4");
      ++keys;
      while (l.seen == before && !l.closed) {
        pollfd p{l.fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) break;
        l.take();
      }
    }
    const double wall = secondsSince(t0);
    const double cpu = static_cast<double>(cpuNs(pid) - cpu0) / 1e9;
    f["key flood (closed loop): keys/s"] = static_cast<double>(keys) / wall;
    f["key flood (closed loop): CPU per key, us"] = keys > 0 ? cpu * 1e6 / static_cast<double>(keys) : 0;
  }
  endDoors(doors);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  Options o;
  std::vector<std::pair<std::string, std::string>> builds;  // label, binary
  const char* usage =
      "usage: bench_door_fleet [--rounds N] [--seconds N] [--doors N] [--busy N] [--only SCENARIO] LABEL=BINARY...\n";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) {
      o.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--seconds" && i + 1 < argc) {
      o.seconds = std::max(3, std::atoi(argv[++i]));
    } else if (a == "--doors" && i + 1 < argc) {
      o.fleet = std::clamp(std::atoi(argv[++i]), 1, 255);
      o.typists = std::min(o.typists, o.fleet);
    } else if (a == "--busy" && i + 1 < argc) {
      o.busy = std::max(0, std::atoi(argv[++i]));
    } else if (a == "--only" && i + 1 < argc) {
      o.only = argv[++i];
    } else if (const auto eq = a.find('='); eq != std::string::npos && eq > 0) {
      builds.emplace_back(a.substr(0, eq), fs::absolute(a.substr(eq + 1)).string());
    } else {
      std::fputs(usage, stderr);
      return 2;
    }
  }
  if (builds.empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);

  using Scenario = Figures (*)(const std::string&, const Options&);
  const std::pair<const char*, Scenario> scenarios[] = {{"idle", idleOne},       {"fleet", idleFleet},
                                                        {"typists", typists},    {"paced", pacedTypists},    {"loaded", loadedTypists},
                                                        {"start", startUps},     {"flood", flood}};
  struct Taken {
    double value;
    double load;
  };
  std::vector<std::string> order;
  // figure -> build -> one value per round
  std::map<std::string, std::vector<std::vector<Taken>>> table;
  for (const auto& [scenarioName, scenario] : scenarios) {
    if (!o.only.empty() && o.only != scenarioName) continue;
    for (int round = 0; round < o.rounds; ++round) {
      for (std::size_t k = 0; k < builds.size(); ++k) {
        // Every other round the other way round, so neither build always goes first.
        const std::size_t b = round % 2 == 0 ? k : builds.size() - 1 - k;
        std::fprintf(stderr, "... %s, round %d: %s\n", scenarioName, round + 1, builds[b].first.c_str());
        const Figures figures = scenario(builds[b].second, o);
        const double load = bh::bench::loadAverage();
        for (const auto& [name, value] : figures) {
          if (!table.count(name)) order.push_back(name);
          auto& row = table[name];
          row.resize(builds.size());
          row[b].push_back({value, load});
        }
      }
    }
  }
  std::printf("load: the one-minute load average when the figure was taken, on %d usable processors\n",
              bh::bench::usableProcessors());
  for (const auto& name : order) {
    std::printf("%s\n", name.c_str());
    const auto& row = table[name];
    for (std::size_t b = 0; b < builds.size(); ++b) {
      std::printf("    %-12s", builds[b].first.c_str());
      std::vector<double> values;
      for (const Taken& t : b < row.size() ? row[b] : std::vector<Taken>{}) {
        std::printf("  %10.4g (load %4.1f)", t.value, t.load);
        values.push_back(t.value);
      }
      if (values.size() > 1) std::printf("   median %.4g", median(values));
      std::printf("\n");
    }
  }
  return 0;
}
