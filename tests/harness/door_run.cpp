/*
 * Runs the door as a real child process and plays both people at it: the caller on the chosen link
 * and the operator on the local terminal. The constructor prepares a folder, opens the link, then
 * forks and executes the program. After that everything runs in the test's one thread: pump()
 * reads what both sides have sent and feeds it to two screen models, and the waiting and sending
 * methods call pump() so that the door does not stall on a full line. Descriptors are set to -1
 * once closed, and the other methods take that as the sign that a side is gone.
 */
#include "harness/door_run.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/file_bytes.h"
#include "support/loopback_listener.h"

namespace bh::harness {

namespace {

namespace fs = std::filesystem;

constexpr int childLinkFd = 3;
constexpr const char* telnetProgram = "/usr/bin/telnet";  // Debian's inetutils-telnet

// mkdtemp fills in the X's in place, so templ holds the real name afterwards. An empty result
// means that no folder could be made.
std::string makeFolder(const std::string& parent) {
  std::string templ = ((parent.empty() ? fs::temp_directory_path() : fs::path(parent)) / "bh-door-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) return {};
  return templ;
}

// Gives -1 after the timeout, so a program that never connects cannot hang the test. The
// connection is close-on-exec, which keeps it out of programs started later.
int acceptWithin(int listener, int timeoutMs) {
  pollfd p{listener, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return -1;
  return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

// The search goes on behind the inserted text, so a replacement that contains the marker is not
// replaced again. The marker must not be empty.
void replaceAll(std::string& text, std::string_view what, const std::string& with) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// Both ends of a loopback TCP connection.
bool tcpPair(int& a, int& b) {
  int port = 0;
  const int listener = listenLoopback(port);
  if (listener < 0) return false;
  a = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  // The kernel completes the connection from the listener's queue, so connect returns before
  // accept is called and one thread can make both ends.
  const bool ok = connect(a, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  b = ok ? acceptWithin(listener, 5000) : -1;
  close(listener);
  return ok && b >= 0;
}

// Copies bytes both ways between two sockets until either side closes, as a
// BBS's bridge between its caller and a door's TCP port does. Runs in a
// child of its own; never returns.
[[noreturn]] void relay(int a, int b) {
  char buffer[16384];
  for (;;) {
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    // After an interrupted poll both revents are still zero, so the loop below skips both sockets
    // and the poll is made again.
    if (poll(fds, 2, -1) < 0 && errno != EINTR) _exit(1);
    for (int i = 0; i < 2; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const long n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) _exit(0);  // the other end goes with this one
      // A write may take only part of the bytes, so it is repeated until all n are through. 1 - i
      // is the other socket.
      for (long off = 0; off < n;) {
        const long w = write(fds[1 - i].fd, buffer + off, static_cast<std::size_t>(n - off));
        if (w <= 0) _exit(0);
        off += w;
      }
    }
  }
}

}  // namespace

// Debian's telnet on a pseudo-terminal of its own (callerFd_), calling a
// loopback port of the test's; the connection it makes, or -1.
int DoorRun::startTelnet(const std::string& term, int columns, int rows) {
  int port = 0;
  const int server = listenLoopback(port);
  if (server < 0) return -1;
  winsize callerSize{};
  callerSize.ws_row = static_cast<unsigned short>(rows);
  callerSize.ws_col = static_cast<unsigned short>(columns);
  std::string portText = std::to_string(port);
  std::vector<char*> telnetArgv{const_cast<char*>(telnetProgram), const_cast<char*>("127.0.0.1"), portText.data(),
                                nullptr};
  // telnet gets only TERM and PATH, so the type it reports comes from the test and not from the
  // environment the tests run in.
  std::string termVariable = "TERM=" + term;
  char* telnetEnv[] = {termVariable.data(), const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
  telnetPid_ = forkpty(&callerFd_, nullptr, nullptr, &callerSize);
  if (telnetPid_ == 0) {
    execve(telnetProgram, telnetArgv.data(), telnetEnv);
    // If telnet cannot be executed, nobody calls the port, and the accept below gives -1 when its
    // ten seconds are over.
    _exit(127);
  }
  if (telnetPid_ < 0) {
    close(server);
    return -1;
  }
  // Programs executed later must not inherit this end: while a copy of it is open, closing
  // callerFd_ does not hang up telnet's terminal.
  fcntl(callerFd_, F_SETFD, FD_CLOEXEC);
  callerPty_ = true;
  const int connection = acceptWithin(server, 10000);
  close(server);
  return connection;
}

// The order matters: the folder and its files, then the link, then the arguments, and only then
// the fork. Each early return before the fork leaves no door running.
DoorRun::DoorRun(DoorRunOptions options)
    : caller_(options.callerRows, options.callerColumns,
              options.callerUtf8 ? TerminalScreen::Charset::utf8 : TerminalScreen::Charset::cp437) {
  callerAnswers_ = options.callerAnswers;
  if (options.callerBlackOnWhite) caller_.setDefaultColours(0, 7);
  dir_ = makeFolder(options.parent);
  if (dir_.empty()) return;
  if (options.shippedData && fs::is_directory(BH_DATA_DIR)) {
    for (const auto& entry : fs::directory_iterator(BH_DATA_DIR))
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
        fs::copy_file(entry.path(), fs::path(dir_) / entry.path().filename());
  }
  // Written after the shipped files, so a test's file replaces a shipped one of the same name.
  // prepare runs last and finds both in place.
  for (const auto& [name, content] : options.files) std::ofstream(fs::path(dir_) / name, std::ios::binary) << content;
  if (options.prepare) options.prepare(dir_);

  int doorEnd = -1;
  int listener = -1;
  int bridgedCaller = -1;  // telnetBridge: telnet's connection, relayed to the door's
  // A launcher takes the place of the program at the front of the command line. The test's own
  // arguments follow, and the link option comes last.
  std::vector<std::string> args = options.launcher;
  if (args.empty()) args.push_back(doorProgram());
  if (options.user && options.launcher.empty()) {
    programCopy_ = std::make_unique<ProgramCopy>();
    if (programCopy_->path().empty()) return;
    args[0] = programCopy_->path();
  }
  int stderrFd = -1;
  if (options.keepStderr) {
    // The file lies beside the door's folder, not in it, so it does not turn up among the door's
    // files; the destructor removes it separately.
    stderrPath_ = dir_ + ".stderr";
    stderrFd = open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  args.insert(args.end(), options.args.begin(), options.args.end());
  telnet_ = options.callerTelnet;
  switch (options.link) {
    case CallerLink::socketPair:
    case CallerLink::stdio: {
      int fds[2];
      if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
      callerFd_ = fds[0];
      doorEnd = fds[1];
      if (options.smallLinkBuffers) {
        const int small = 4096;  // the kernel's floor is about this
        for (const int fd : fds) {
          setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
          setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        }
        // doorEnd is closed here after the fork, so lineFull() needs this copy to ask whether the
        // door could still write. While the copy is open, the caller's end sees no end of file
        // when the door exits.
        doorEndCopy_ = fcntl(doorEnd, F_DUPFD_CLOEXEC, 0);
      }
      if (options.addLinkOption)
        args.push_back(options.link == CallerLink::stdio ? "--link=stdio" : "--link=fd:3");
      break;
    }
    case CallerLink::telnetFd:
      if (!tcpPair(callerFd_, doorEnd)) return;
      // Here the test itself plays the telnet program, so type() must double each 255 and
      // takeCaller() must take the commands out.
      telnet_ = true;
      if (options.addLinkOption) args.push_back("--link=fd:3");
      break;
    case CallerLink::stdioTerminal:
      // The door's own terminal is the caller's line. It exists only after forkpty, so master_ is
      // handed over to callerFd_ further down.
      callerOnTerminal_ = true;
      if (options.bbsSocket) {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
        bbsSocket_ = fds[0];
        doorEnd = fds[1];
      }
      if (options.addLinkOption) args.push_back("--link=stdio");
      break;
    case CallerLink::serialPty: {
      char name[128];
      // The slave side stays open here as well. Without it, reading the master would fail whenever
      // the door does not have the port open, and pump() would take that for a closed line.
      if (openpty(&callerFd_, &serialSlave_, name, nullptr, nullptr) != 0) return;
      fcntl(callerFd_, F_SETFD, FD_CLOEXEC);
      fcntl(serialSlave_, F_SETFD, FD_CLOEXEC);
      if (options.addLinkOption) args.push_back(std::string("--link=serial:") + name);
      break;
    }
    case CallerLink::telnetClient: {
      // The telnet program handles the protocol itself, so telnet_ is not switched on here: the
      // test reads and types on telnet's terminal, and the door gets the TCP connection.
      doorEnd = startTelnet(options.callerTerm, options.callerColumns, options.callerRows);
      if (doorEnd < 0) return;
      if (options.addLinkOption) args.push_back("--link=fd:3");
      break;
    }
    case CallerLink::telnetBridge: {
      int port = 0;
      // The port must be listening before the door starts, since the door connects to it. telnet's
      // own call is taken first, on another port, and the two are joined after the fork.
      listener = listenLoopback(port);
      if (listener < 0) return;
      bridgedCaller = startTelnet(options.callerTerm, options.callerColumns, options.callerRows);
      if (bridgedCaller < 0) return;
      if (options.addLinkOption) args.push_back("--link=tcp:127.0.0.1:" + std::to_string(port) + ",telnet");
      break;
    }
    case CallerLink::tcp: {
      int port = 0;
      listener = listenLoopback(port);
      if (listener < 0) return;
      if (options.addLinkOption) args.push_back("--link=tcp:127.0.0.1:" + std::to_string(port));
      // Lets a test put the port into its own arguments, for instance when addLinkOption is off.
      for (auto& a : args) replaceAll(a, "{port}", std::to_string(port));
      break;
    }
  }
  for (auto& a : args) replaceAll(a, "{folder}", dir_);

  // The pointers go straight into the strings of args, so no argument may be added or changed from
  // here on.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env{"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                               "HOME=" + dir_, "PATH=/usr/bin:/bin"};
  // The environment is otherwise fixed, but sanitizer settings are passed on so that they hold for
  // the door too.
  if (const char* asan = std::getenv("ASAN_OPTIONS")) env.push_back(std::string("ASAN_OPTIONS=") + asan);
  if (const char* ubsan = std::getenv("UBSAN_OPTIONS")) env.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
  if (!options.launcher.empty()) env.push_back("BRAMBLEHOLT=" + doorProgram());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const bool stdio = options.link == CallerLink::stdio;
  const char* folder = dir_.c_str();

  winsize size{};
  size.ws_row = localRows;
  size.ws_col = 80;
  const bool headless = options.headless;
  const bool asUser = options.user.has_value();
  const uid_t user = options.user.value_or(0);
  pid_ = headless ? fork() : forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    // Only async-signal-safe calls from here to exec.
    if (headless) {
      // A session of its own without a terminal, as a BBS's daemon runs doors.
      setsid();
      const int none = open("/dev/null", O_RDWR);
      for (int fd = 0; fd <= 2; ++fd) dup2(none, fd);
    }
    // Comes after the headless setup, so the file wins over /dev/null as it does over the
    // terminal.
    if (stderrFd >= 0) dup2(stderrFd, STDERR_FILENO);
    // The order is fixed: once setuid has given up root, the process may no longer change its
    // groups. The codes 125, 126 and 127 tell a failed change of user, folder and program apart.
    if (asUser && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)) _exit(125);
    if (chdir(folder) != 0) _exit(126);
    if (doorEnd >= 0) {
      if (stdio) {
        dup2(doorEnd, STDIN_FILENO);
        dup2(doorEnd, STDOUT_FILENO);
      } else {
        dup2(doorEnd, childLinkFd);  // dup2 clears close-on-exec on the copy
      }
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The door must hold the only copy of its end, or its exit would not show as the end of the line
  // on the caller's side.
  if (doorEnd >= 0) close(doorEnd);
  if (stderrFd >= 0) close(stderrFd);
  if (master_ >= 0) fcntl(master_, F_SETFD, FD_CLOEXEC);
  // From here on the terminal counts as the caller's alone: with master_ at -1, pump() does not
  // read it twice and the destructor closes it once.
  if (callerOnTerminal_) {
    callerFd_ = master_;
    master_ = -1;
  }
  if (listener >= 0) {
    const int doorConnection = acceptWithin(listener, 10000);
    close(listener);
    // Without a bridge, the door's connection is itself the caller's line.
    if (bridgedCaller < 0) {
      callerFd_ = doorConnection;
      return;
    }
    if (doorConnection >= 0) {
      relayPid_ = fork();
      if (relayPid_ == 0) {
        close(callerFd_);  // telnet's terminal stays the test's alone, so a hang-up reaches it
        if (master_ >= 0) close(master_);
        relay(bridgedCaller, doorConnection);
      }
      // Both sockets now belong to the relay alone, so when it exits, telnet and the door each see
      // their connection end.
      close(doorConnection);
    }
    close(bridgedCaller);
  }
}

DoorRun::~DoorRun() {
  // A set exitCode_ means the door has already been waited for, and its process number may belong
  // to another process by now.
  if (pid_ > 0 && !exitCode_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (callerFd_ >= 0) close(callerFd_);
  for (const pid_t helper : {telnetPid_, relayPid_}) {
    if (helper <= 0) continue;
    kill(helper, SIGKILL);
    waitpid(helper, nullptr, 0);
  }
  if (serialSlave_ >= 0) close(serialSlave_);
  if (bbsSocket_ >= 0) close(bbsSocket_);
  if (master_ >= 0) close(master_);
  if (doorEndCopy_ >= 0) close(doorEndCopy_);
  std::error_code ec;
  // The folder goes last, when the door is dead and can no longer write into it.
  if (!dir_.empty()) fs::remove_all(dir_, ec);
  if (!stderrPath_.empty()) fs::remove(stderrPath_, ec);
}

std::string DoorRun::stderrText() const {
  return stderrPath_.empty() ? std::string() : readFileBytes(stderrPath_).value_or("");
}

void DoorRun::type(std::string_view keys) {
  std::string wire;
  for (char c : keys) {
    wire.push_back(c);
    // In telnet a 255 starts a command, so one meant as data is sent twice.
    if (telnet_ && static_cast<unsigned char>(c) == 0xFF) wire.push_back(c);
  }
  sendRaw(wire);
}

// Does nothing when there is no local terminal: in a headless run, when the terminal is the
// caller's line, or after the door has closed it.
void DoorRun::typeLocal(std::string_view bytes) {
  if (master_ < 0) return;
  for (std::size_t off = 0; off < bytes.size();) {
    const long n = write(master_, bytes.data() + off, bytes.size() - off);
    if (n <= 0) break;
    off += static_cast<std::size_t>(n);
  }
}

// Reads while sending, so a door answering a flood never blocks on us.
void DoorRun::sendRaw(std::string_view wire) {
  if (callerFd_ < 0) return;
  std::size_t off = 0;
  // Bounds the whole send, so a door that stops reading cannot hold the test for longer than about
  // half a minute.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (off < wire.size() && std::chrono::steady_clock::now() < until) {
    pollfd p{callerFd_, POLLOUT, 0};
    if (poll(&p, 1, 50) <= 0) {
      pump(0);
      continue;
    }
    // send works on sockets only, so terminals get a plain write. MSG_NOSIGNAL turns a broken
    // connection into an error instead of a signal that would end the test program.
    const long n = serialSlave_ >= 0 || callerOnTerminal_ || callerPty_
                       ? write(callerFd_, wire.data() + off, wire.size() - off)
                       : send(callerFd_, wire.data() + off, wire.size() - off, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EAGAIN) continue;
    if (n <= 0) break;
    off += static_cast<std::size_t>(n);
    pump(0);
  }
}

// The caller's telnet program: the door's commands (its answers to options)
// are taken out, IAC IAC is a 255, and everything else is shown as it came.
void DoorRun::takeCaller(std::string_view bytes) {
  std::string shown;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (!telnet_) {
      shown.push_back(ch);
      continue;
    }
    // The state is kept between calls, so a command split over two reads is still taken out. FF FB
    // 01 goes iac, verb, data and shows nothing; FF FF shows one 255; after FF FA everything is
    // dropped up to FF F0.
    switch (telnetState_) {
      case Telnet::data:
        if (c == 0xFF)
          telnetState_ = Telnet::iac;
        else
          shown.push_back(ch);
        break;
      case Telnet::iac:
        if (c == 0xFF) shown.push_back(ch);
        telnetState_ = c == 0xFA ? Telnet::sb : (c >= 0xFB && c <= 0xFE) ? Telnet::verb : Telnet::data;
        break;
      case Telnet::verb:
        telnetState_ = Telnet::data;
        break;
      case Telnet::sb:
        if (c == 0xFF) telnetState_ = Telnet::sbIac;
        break;
      case Telnet::sbIac:
        telnetState_ = c == 0xF0 ? Telnet::data : Telnet::sb;
        break;
    }
  }
  callerBytes_ += shown;
  caller_.feed(shown);
  // The answers are taken from the screen even if they are not sent, so they do not pile up in it.
  const std::string answers = caller_.takeAnswers();
  if (!callerAnswers_ || answers.empty() || callerFd_ < 0) return;
  // A few bytes: the line has room for them.
  const long n = callerPty_ || serialSlave_ >= 0 || callerOnTerminal_
                     ? write(callerFd_, answers.data(), answers.size())
                     : send(callerFd_, answers.data(), answers.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  (void)n;
}

void DoorRun::pump(int timeoutMs) {
  // poll skips negative descriptors, so a closed side, or a caller who is not reading at present,
  // needs no case of its own.
  pollfd fds[2] = {{master_, POLLIN, 0}, {callerReading_ ? callerFd_ : -1, POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) <= 0) return;
  char buffer[16384];
  if (master_ >= 0 && (fds[0].revents & (POLLIN | POLLHUP))) {
    const long n = read(master_, buffer, sizeof buffer);
    // Once the last program has closed the terminal, Linux reports an error on the master and not
    // an end of file, so both count as closed.
    if (n > 0)
      local_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    else {
      close(master_);  // the door has closed its terminal
      master_ = -1;
    }
  }
  if (callerFd_ >= 0 && callerReading_ && (fds[1].revents & (POLLIN | POLLHUP))) {
    const long n = serialSlave_ >= 0 || callerOnTerminal_ || callerPty_ ? read(callerFd_, buffer, sizeof buffer)
                                     : recv(callerFd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0)
      takeCaller(std::string_view(buffer, static_cast<std::size_t>(n)));
    else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      close(callerFd_);
      callerFd_ = -1;
    }
  }
}

bool DoorRun::waitFor(const std::function<bool()>& cond, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before the time, so one that already holds succeeds even with a
  // timeout of 0.
  while (!cond()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    if (master_ < 0 && callerFd_ < 0) {
      // With both lines closed no more output can come, but the door may still be writing files.
      // The condition gets a last look once it has exited.
      if (waitExit(static_cast<int>(left)).has_value()) return cond();
      return false;
    }
    // Capped at 50 ms so that a condition that does not depend on output, such as one on a file,
    // is looked at again soon.
    pump(static_cast<int>(std::min<long>(left, 50)));
  }
  return true;
}

// Asks the screen as it is drawn, not the record of all bytes in callerBytes_.
bool DoorRun::waitForCaller(std::string_view text, int timeoutMs) {
  return waitFor([&] { return caller_.contains(text); }, timeoutMs);
}

bool DoorRun::lineFull() const {
  pollfd p{doorEndCopy_, POLLOUT, 0};
  // A poll result of 0 means no room to write. Without the copy that smallLinkBuffers keeps, the
  // answer is false.
  return doorEndCopy_ >= 0 && poll(&p, 1, 0) == 0;
}

void DoorRun::hangUp() {
  // On a pseudo-terminal this hangs up the program at the other end, as when a caller closes his
  // window.
  if (callerFd_ >= 0) close(callerFd_);
  callerFd_ = -1;
}

bool DoorRun::callerLineOpen() const {
  if (callerFd_ < 0) return false;
  char c;
  // Peeking leaves the byte for pump() to read. This works on socket links only: recv fails on a
  // terminal, and the answer is then false.
  const long n = recv(callerFd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
  return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

void DoorRun::signal(int sig) {
  if (pid_ > 0 && !exitCode_) kill(pid_, sig);
}

std::optional<int> DoorRun::waitExit(int timeoutMs) {
  // The code is kept after the first success, because a process can be waited for only once; later
  // calls return it at once.
  if (exitCode_ || pid_ <= 0) return exitCode_;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // A door ended by a signal gives 128 plus its number, as in a shell: SIGKILL, which is 9,
      // gives 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode_;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return std::nullopt;
    // Keep reading both sides so the door never blocks on a full terminal.
    if (master_ >= 0 || callerFd_ >= 0)
      pump(static_cast<int>(std::min<long>(left, 20)));
    else
      poll(nullptr, 0, static_cast<int>(std::min<long>(left, 20)));
  }
}

std::optional<std::string> DoorRun::readFile(const std::string& name) const {
  return readFileBytes(fs::path(dir_) / name);
}

}  // namespace bh::harness
