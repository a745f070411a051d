/*
 * Starts the program on a pseudo-terminal and feeds what it writes both to a plain transcript and
 * to an emulated screen. Output is read only inside waitFor and waitExit, which call pump, so the
 * screen and transcript stand still between waits. A master_ of -1 marks the terminal as closed,
 * and a set exitCode_ marks the child as already reaped; the other methods and the destructor go
 * by these two.
 */
#include "harness/monitor_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "harness/door_run.h"

namespace bh::harness {

uid_t nobodyUid() {
  const passwd* pw = getpwnam("nobody");
  return pw != nullptr ? pw->pw_uid : 65534;
}

MonitorRun::MonitorRun(MonitorRunOptions options)
    : screen_(options.rows, 80, TerminalScreen::Charset::utf8) {
  // Another user runs a copy he can reach; the build folder may be private.
  if (options.user) programCopy_ = std::make_unique<ProgramCopy>();
  std::vector<std::string> args{programCopy_ ? programCopy_->path() : doorProgram()};
  args.insert(args.end(), options.args.begin(), options.args.end());
  // These pointers reach into the strings of args, which must not change again before execve; the
  // same holds for env and envp.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env{"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
  // The child gets only this hand-built environment, so sanitizer settings have to be passed on
  // explicitly.
  if (const char* asan = std::getenv("ASAN_OPTIONS")) env.push_back(std::string("ASAN_OPTIONS=") + asan);
  if (const char* ubsan = std::getenv("UBSAN_OPTIONS")) env.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  gid_t group = 0;
  if (options.user) {
    const passwd* pw = getpwuid(*options.user);
    group = pw != nullptr ? pw->pw_gid : static_cast<gid_t>(*options.user);
  }
  const char* folder = options.folder.c_str();
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = 80;
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    if (chdir(folder) != 0) _exit(126);
    // Groups go first and the uid last, since after setuid the process may no longer change its
    // groups. A failed step ends the child with its own code, which waitExit then returns.
    if (options.user && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(*options.user) != 0)) _exit(125);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (master_ >= 0) fcntl(master_, F_SETFD, FD_CLOEXEC);
}

MonitorRun::~MonitorRun() {
  if (pid_ > 0 && !exitCode_) {
    // Only a child not yet reaped is killed, as a reaped pid may belong to another process.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void MonitorRun::type(std::string_view keys) {
  if (master_ >= 0) (void)!write(master_, keys.data(), keys.size());
}

void MonitorRun::pump(int timeoutMs) {
  pollfd p{master_, POLLIN, 0};
  if (master_ < 0 || poll(&p, 1, timeoutMs) <= 0) return;
  char buffer[16384];
  const long n = read(master_, buffer, sizeof buffer);
  if (n > 0) {
    output_.append(buffer, static_cast<std::size_t>(n));
    screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  } else {
    // Linux reports EIO, not end of file, once the child's side is closed, so an error and a zero
    // read both end here.
    close(master_);
    master_ = -1;
  }
}

bool MonitorRun::waitFor(const std::function<bool()>& cond, DoorRun* door, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!cond()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    // The door is polled without waiting; the 10 ms pause falls on the monitor's terminal.
    if (door != nullptr) door->pump(0);
    if (master_ < 0) {
      // Its terminal is closed: only its end is left to wait for.
      if (door != nullptr)
        door->pump(10);
      else
        poll(nullptr, 0, 10);
    } else {
      pump(10);
    }
  }
  return true;
}

std::optional<int> MonitorRun::waitExit(DoorRun* door, int timeoutMs) {
  if (exitCode_ || pid_ <= 0) return exitCode_;
  waitFor(
      [&] {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        // A death by signal is folded into the exit code: SIGKILL (9) gives 137.
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      door, timeoutMs);
  // What it wrote last, up to its end (bounded: the terminal closes with it).
  for (int i = 0; exitCode_ && master_ >= 0 && i < 100; ++i) pump(50);
  return exitCode_;
}

}  // namespace bh::harness
