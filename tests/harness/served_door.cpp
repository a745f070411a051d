/*
 * Runs programs in a throwaway server folder and plays the caller at the other end of their link.
 * The folder is built first and must outlive the processes started in it, since its destructor
 * deletes it. Each process is forked with its arguments and environment already laid out, and its
 * destructor ends and reaps it. On the caller's side everything received is gathered in bytes_,
 * and fd_ turns to -1 once the link is closed. The waits on the link read in short slices until a
 * deadline passes.
 */
#include "harness/served_door.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness/door_program.h"
#include "support/file_bytes.h"

namespace bh::harness {

namespace {

namespace fs = std::filesystem;
using steady = std::chrono::steady_clock;

// Negative once the deadline has passed, and 0 within its last millisecond; the loops here take
// both as time over.
long msLeft(steady::time_point until) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(until - steady::now()).count();
}

// What execve takes for a program started in a server folder: its arguments,
// and a small environment with the folder as HOME and the sanitizers' options
// passed on. The pointers stay valid while this lives.
class ExecLists {
 public:
  // The first argument is the program's path, so args must not be empty. Pointers are taken only
  // after the last string is added: a growing vector moves its strings, and pointers taken earlier
  // would dangle.
  ExecLists(std::vector<std::string> args, const std::string& home, std::vector<std::string> extraEnv = {})
      : args_(std::move(args)), env_{"LANG=C.UTF-8", "PATH=/usr/bin:/bin", "HOME=" + home} {
    if (const char* asan = std::getenv("ASAN_OPTIONS")) env_.push_back(std::string("ASAN_OPTIONS=") + asan);
    if (const char* ubsan = std::getenv("UBSAN_OPTIONS")) env_.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
    for (auto& e : extraEnv) env_.push_back(std::move(e));
    for (auto& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    for (auto& e : env_) envp_.push_back(e.data());
    envp_.push_back(nullptr);
  }
  // A copy would hold pointers into the strings of the object it was copied from.
  ExecLists(const ExecLists&) = delete;
  ExecLists& operator=(const ExecLists&) = delete;
  const char* program() const { return argv_[0]; }
  char* const* argv() const { return argv_.data(); }
  char* const* envp() const { return envp_.data(); }

 private:
  std::vector<std::string> args_, env_;
  std::vector<char*> argv_, envp_;
};

}  // namespace

ServerFolder::ServerFolder(const std::map<std::string, std::string>& files) {
  std::string templ = (fs::temp_directory_path() / "bh-server-XXXXXX").string();
  // On failure dir_ stays empty, which tells the destructor there is nothing to remove.
  if (mkdtemp(templ.data()) == nullptr) return;
  dir_ = templ;
  for (const auto& entry : fs::directory_iterator(BH_DATA_DIR))
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
      fs::copy_file(entry.path(), fs::path(dir_) / entry.path().filename());
  // Written after the shipped data files are copied, so a test's own file replaces one of the same
  // name.
  for (const auto& [name, content] : files) std::ofstream(fs::path(dir_) / name, std::ios::binary) << content;
}

ServerFolder::~ServerFolder() {
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

std::optional<std::string> ServerFolder::readFile(const std::string& name) const {
  return readFileBytes(fs::path(dir_) / name);
}

// Finds out by trying to take the lock without waiting. Closing the descriptor gives up a lock
// taken this way; a file that cannot be opened counts as not locked.
bool ServerFolder::locked(const std::string& name) const {
  const int fd = open((fs::path(dir_) / name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

// With callerFd given, the door gets it as descriptor 3 and the descriptor stays the test's to
// close. Otherwise a socket pair is made, and the door's end becomes descriptor 3 if an argument
// names fd:3, or else standard input and output.
ServedDoor::ServedDoor(const ServerFolder& folder, std::vector<std::string> args, int callerFd) {
  int doorEnd = callerFd;
  bool onFd3 = callerFd >= 0;
  for (const auto& a : args) onFd3 = onFd3 || a.find("fd:3") != std::string::npos;
  if (callerFd < 0) {
    int fds[2];
    // Close-on-exec keeps the test's end out of the door; a copy there would hold the link open
    // after the caller hangs up. The copies dup2 makes do not carry the flag.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
    fd_ = fds[0];
    doorEnd = fds[1];
  }
  args.insert(args.begin(), doorProgram());
  const ExecLists exec(std::move(args), folder.path());
  const char* dir = folder.path().c_str();
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);

  pid_ = fork();
  if (pid_ == 0) {
    setsid();  // no controlling terminal: the door runs without a local console
    if (chdir(dir) != 0) _exit(126);
    if (onFd3) {
      dup2(doorEnd, 3);
      dup2(devNull, STDIN_FILENO);
      dup2(devNull, STDOUT_FILENO);
    } else {
      dup2(doorEnd, STDIN_FILENO);
      dup2(doorEnd, STDOUT_FILENO);
    }
    dup2(devNull, STDERR_FILENO);
    execve(exec.program(), exec.argv(), exec.envp());
    _exit(127);
  }
  close(devNull);
  // While this copy stayed open, the test would never read an end of stream when the door exits.
  if (callerFd < 0) close(doorEnd);
}

ServedDoor::~ServedDoor() {
  // Once the exit code is known the process is reaped and its number may belong to another, so it
  // must not be signalled.
  if (pid_ > 0 && !exitCode_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

Caller::~Caller() {
  if (fd_ >= 0) close(fd_);
}

std::unique_ptr<Caller> Caller::connectTo(int port, int timeoutMs) {
  const auto until = steady::now() + std::chrono::milliseconds(timeoutMs);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  while (msLeft(until) > 0) {
    // Each try takes a new socket, as one whose connect failed cannot be relied on for another.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return std::make_unique<Caller>(fd);
    close(fd);
    ::poll(nullptr, 0, 20);  // the listener is not up yet
  }
  return nullptr;
}

bool Caller::waitClosed(int timeoutMs) {
  const auto until = steady::now() + std::chrono::milliseconds(timeoutMs);
  while (fd_ >= 0 && msLeft(until) > 0) readFor(static_cast<int>(std::min<long>(msLeft(until), 50)));
  return fd_ < 0;
}

FolderProcess::FolderProcess(const ServerFolder& folder, std::vector<std::string> args, int listener) {
  // The listener goes as systemd passes one: descriptor 3, LISTEN_FDS=1 and
  // LISTEN_PID the process's own (written in after the fork).
  std::vector<std::string> socketEnv;
  // The zero bytes reserve room for the process number, which is known only after the fork, and
  // end the text behind its last digit.
  if (listener >= 0) socketEnv = {"LISTEN_FDS=1", "LISTEN_PID=" + std::string(20, '\0')};
  ExecLists exec(std::move(args), folder.path(), std::move(socketEnv));
  char* pidText = nullptr;
  if (listener >= 0)
    for (char* const* e = exec.envp(); *e != nullptr; ++e)
      if (std::string_view(*e).starts_with("LISTEN_PID=")) pidText = *e + 11;
  const char* dir = folder.path().c_str();
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  pid_ = fork();
  if (pid_ == 0) {
    setsid();
    if (chdir(dir) != 0) _exit(126);
    for (int fd = 0; fd <= 2; ++fd) dup2(devNull, fd);
    if (listener >= 0) {
      // dup2 of 3 onto itself changes nothing and would leave close-on-exec set, so in that case
      // the flag is cleared directly.
      if (listener == 3 ? fcntl(3, F_SETFD, 0) != 0 : dup2(listener, 3) != 3) _exit(126);
      char digits[20];
      int n = 0;
      // Digits come out last first: 4207 is stored as 7, 0, 2, 4 and copied backwards. Done by
      // hand so the child allocates nothing between fork and exec.
      for (pid_t pid = getpid(); pid > 0; pid /= 10) digits[n++] = static_cast<char>('0' + pid % 10);
      while (n > 0) *pidText++ = digits[--n];
    }
    execve(exec.program(), exec.argv(), exec.envp());
    _exit(127);
  }
  close(devNull);
}

FolderProcess::~FolderProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

// Gives up after ten seconds or when the link fails, dropping the rest without a word.
// MSG_NOSIGNAL turns a write to a closed link into an error instead of a signal that would end the
// test.
void Caller::send(std::string_view bytes) {
  std::size_t off = 0;
  const auto until = steady::now() + std::chrono::seconds(10);
  while (fd_ >= 0 && off < bytes.size() && msLeft(until) > 0) {
    const long n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      off += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      readFor(10);  // the door may be waiting for us to read
    } else {
      break;
    }
  }
}

// Makes one read at most. End of stream or a real error closes the link, but the bytes gathered so
// far stay searchable.
void Caller::readFor(int timeoutMs) {
  if (fd_ < 0) return;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return;
  char buffer[16384];
  const long n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n > 0) {
    bytes_.append(buffer, static_cast<std::size_t>(n));
  } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    close(fd_);
    fd_ = -1;
  }
}

void Caller::poll() { readFor(0); }

// Text that has already arrived at or after from counts, so this can succeed at once, even on a
// closed link.
bool Caller::waitFor(std::string_view text, int timeoutMs, std::size_t from) {
  const auto until = steady::now() + std::chrono::milliseconds(timeoutMs);
  while (bytes_.find(text, from) == std::string::npos) {
    const long left = msLeft(until);
    if (left <= 0 || fd_ < 0) return bytes_.find(text, from) != std::string::npos;
    readFor(static_cast<int>(std::min<long>(left, 50)));
  }
  return true;
}

void Caller::hangUp() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::optional<int> ServedDoor::waitExit(int timeoutMs) {
  if (exitCode_ || pid_ <= 0) return exitCode_;
  const auto until = steady::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // A death by signal is reported as the shell does it: SIGKILL, 9, gives 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode_;
    }
    const long left = msLeft(until);
    if (left <= 0) return std::nullopt;
    // Reading goes on during the wait, or a door blocked on a full socket could never finish and
    // exit.
    if (fd_ >= 0)
      readFor(static_cast<int>(std::min<long>(left, 20)));
    else
      ::poll(nullptr, 0, static_cast<int>(std::min<long>(left, 20)));
  }
}

}  // namespace bh::harness
