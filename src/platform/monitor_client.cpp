#include "platform/monitor_client.h"

#define NCURSES_NOMACROS
#include <dirent.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/cp437.h"
#include "platform/monitor_protocol.h"
#include "platform/monitor_server.h"
#include "platform/ncurses_terminal.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_view.h"

namespace bh {

namespace {

using monitor::Frame;
using monitor::FrameType;

constexpr int usageError = 2;
constexpr int failed = 1;
constexpr std::uint8_t detachKey = 0x1D;  // Ctrl-]
// How long a door may take to answer: it serves its socket between its waits.
constexpr int answerWaitMs = 5000;
constexpr int maxNode = 255;
constexpr const char* fromDoor = "HRFCXE";
constexpr const char* controllingTerminal = "/dev/tty";
constexpr const char* usage = "brambleholt --monitor [NODE] [--dir=FOLDER]";

struct MonitorCommand {
  std::optional<int> node;  // none: list the running nodes
  std::string folder = ".";
  std::string error;
};

std::optional<int> nodeNumber(std::string_view text) {
  int value = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > maxNode) return std::nullopt;
  return value;
}

MonitorCommand parse(const std::vector<std::string>& args) {
  MonitorCommand c;
  for (const std::string& a : args) {
    std::string_view arg = a;
    if (arg == "--monitor") continue;
    if (arg.starts_with("--monitor=")) arg.remove_prefix(std::strlen("--monitor="));
    if (arg.starts_with("--dir=") && arg.size() > std::strlen("--dir=")) {
      c.folder = std::string(arg.substr(std::strlen("--dir=")));
    } else if (auto n = nodeNumber(arg); n && !c.node) {
      c.node = *n;
    } else {
      c.error = "\"" + a + "\" is not a node (0 to 255) or --dir=FOLDER; use: " + usage;
      return c;
    }
  }
  return c;
}

// The folder the monitor looks in, by its full name; "this folder" when
// the system cannot say.
std::string currentFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string("this folder") : folder.string();
}

// The reason a connect failed, in the sysop's words.
std::string unreachable(int node, int error) {
  const std::string n = "node " + std::to_string(node);
  if (error == ENOENT || error == ECONNREFUSED) return "no door is running " + n + " in " + currentFolder();
  if (error == EACCES || error == EPERM)
    return n + ": permission denied (only the door's own user and root may attach)";
  return n + ": " + std::strerror(error);
}

int connectNode(int node, std::string& why) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = monitorSocketName(node);
  std::memcpy(address.sun_path, name.data(), name.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    why = unreachable(node, errno);
    close(fd);
    return -1;
  }
  return fd;
}

bool sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool sendFrame(int fd, FrameType type, std::string_view payload) {
  std::string out;
  monitor::appendFrame(out, type, payload);
  return sendAll(fd, out);
}

// Reads what has arrived into frames. False at the end of the connection or
// at bytes no door sends.
bool receive(int fd, monitor::FrameReader& reader, std::vector<Frame>& frames) {
  char buffer[16384];
  const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0) return errno == EAGAIN || errno == EINTR;
  if (n == 0) return false;
  return reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)), frames);
}

// The door's first answer: a hello, or its refusal. Empty when it gave none in time.
std::optional<Frame> firstAnswer(int fd, monitor::FrameReader& reader, std::vector<Frame>& rest) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerWaitMs);
  while (rest.empty()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return std::nullopt;
    if (!receive(fd, reader, rest)) return rest.empty() ? std::nullopt : std::optional<Frame>(rest.front());
  }
  Frame first = rest.front();
  rest.erase(rest.begin());
  return first;
}

// Text from a door, as the sysop's terminal may show it: CP437 as UTF-8,
// control codes as their PC glyphs, so none of it acts on the terminal.
std::string shown(std::string_view text) { return cp437ToUtf8(text); }

std::string timeText(std::int32_t seconds) {
  if (seconds < 0) seconds = 0;
  const std::int32_t s = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

// The nodes whose monitor socket is in the folder, in order.
std::vector<int> socketNodes() {
  std::vector<int> nodes;
  DIR* dir = opendir(".");
  if (dir == nullptr) return nodes;
  const std::string prefix = monitorSocketName(0).substr(0, monitorSocketName(0).size() - 1);
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    const auto node = nodeNumber(name.substr(prefix.size()));
    struct stat st{};
    if (node && monitorSocketName(*node) == name && lstat(entry->d_name, &st) == 0 && S_ISSOCK(st.st_mode))
      nodes.push_back(*node);
  }
  closedir(dir);
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

int listNodes() {
  // Nodes listed, also those that would not say who plays (permission
  // denied): the table's header comes before the first of them.
  int running = 0;
  const auto header = [&running] {
    if (running++ == 0) std::printf("%4s  %-30s  %9s  %-24s  %s\n", "Node", "Player", "Time left", "Link", "Idle");
  };
  for (int node : socketNodes()) {
    std::string why;
    const int fd = connectNode(node, why);
    if (fd < 0) {
      // A socket nobody answers on was left by a door that is gone.
      if (why.rfind("no door", 0) != 0) {
        header();
        std::printf("%4d  (%s)\n", node, why.c_str());
      }
      continue;
    }
    monitor::FrameReader reader(fromDoor);
    std::vector<Frame> frames;
    sendFrame(fd, FrameType::ask, monitor::magic);  // a refusal may be waiting even if this fails
    const auto answer = firstAnswer(fd, reader, frames);
    close(fd);
    header();
    if (!answer) {
      std::printf("%4d  (no answer)\n", node);
    } else if (answer->type == FrameType::refused) {
      std::printf("%4d  (%s)\n", node, shown(answer->payload).c_str());
    } else if (auto hello = answer->type == FrameType::hello ? monitor::decodeHello(answer->payload) : std::nullopt) {
      std::printf("%4d  %-30s  %9s  %-24s  %u min\n", node, shown(hello->player).c_str(),
                  timeText(hello->secondsLeft).c_str(), shown(hello->link).c_str(),
                  static_cast<unsigned>(hello->idleMinutes));
    } else {
      std::printf("%4d  (an answer a monitor cannot read)\n", node);
    }
  }
  if (running == 0) std::printf("No door is running in %s.\n", currentFolder().c_str());
  return 0;
}

volatile sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

// How an attached session ended.
enum class Ending { detached, doorEnded, connectionLost, badAnswer, stopped };

class Attached {
 public:
  Attached(int node, int fd, NcursesTerminal& terminal)
      : node_(node), fd_(fd), terminal_(terminal), view_(terminal), keys_(terminal) {
    console_.setWindow(1, 1, TextConsole::columns, TextConsole::rows);
  }

  Ending run(std::vector<Frame> early) {
    for (const Frame& f : early)
      if (auto end = take(f)) return *end;
    showNote();
    for (;;) {
      if (stopRequested) return Ending::stopped;
      pollfd set[2] = {{keys_.inputFd(), POLLIN, 0}, {fd_, POLLIN, 0}};
      const int n = poll(set, 2, -1);
      if (n < 0 && errno != EINTR) return Ending::connectionLost;
      // Interrupted: the terminal may have changed size, which curses tells as a key.
      if (n < 0 || set[0].revents != 0)
        if (auto end = typed()) return *end;
      if (n > 0 && set[1].revents != 0) {
        std::vector<Frame> frames;
        const bool open = receive(fd_, reader_, frames);
        for (const Frame& f : frames)
          if (auto end = take(f)) return *end;
        if (!open) return reader_.failed() ? Ending::badAnswer : Ending::connectionLost;
      }
      draw();
    }
  }

 private:
  std::optional<Ending> take(const Frame& f) {
    switch (f.type) {
      case FrameType::role:
        hasKeys_ = f.payload == "\x01";
        showNote();
        return std::nullopt;
      case FrameType::screen:
      case FrameType::changes:
        if (!monitor::applyScreen(f.type, f.payload, console_)) return Ending::badAnswer;
        return std::nullopt;
      case FrameType::ended:
        return Ending::doorEnded;
      case FrameType::hello:
        return std::nullopt;
      default:
        return Ending::badAnswer;
    }
  }

  // Keys typed here: Ctrl-] detaches, the others go to the door while this
  // monitor has the keyboard.
  std::optional<Ending> typed() {
    std::string keys;
    while (keys_.keyPressed()) {
      const std::uint8_t key = keys_.readKey();
      const bool scanCode = afterZero_;
      afterZero_ = !scanCode && key == 0;
      if (!scanCode && key == detachKey) return Ending::detached;
      keys.push_back(static_cast<char>(key));
    }
    if (!hasKeys_ || keys.empty()) return std::nullopt;
    if (!sendFrame(fd_, FrameType::keys, keys)) return Ending::connectionLost;
    return std::nullopt;
  }

  std::string note() const {
    return "Brambleholt node " + std::to_string(node_) + (hasKeys_ ? "" : " - watching only") +
           " - Ctrl-] detaches";
  }

  void showNote() {
    terminal_.setTitle(note());
    draw();
  }

  void draw() {
    view_.present(console_);
    // Below the node's 25 rows, where the terminal has room: the note is the
    // monitor's own and never part of the door's console.
    if (LINES > TextConsole::rows) {
      mvwaddstr(stdscr, TextConsole::rows, 0, note().c_str());
      wclrtoeol(stdscr);
      wmove(stdscr, console_.cursorRow() - 1, console_.cursorColumn() - 1);
      wrefresh(stdscr);
    }
  }

  int node_;
  int fd_;
  NcursesTerminal& terminal_;
  TextConsole console_;
  TerminalView view_;
  TerminalKeyboard keys_;
  monitor::FrameReader reader_{fromDoor};
  bool hasKeys_ = false;
  bool afterZero_ = false;
};

int attach(int node) {
  std::string why;
  const int fd = connectNode(node, why);
  if (fd < 0) {
    std::fprintf(stderr, "brambleholt: %s\n", why.c_str());
    return failed;
  }
  monitor::FrameReader reader(fromDoor);
  std::vector<Frame> rest;
  // The answer is read even when the frame could not be sent: a door that
  // refuses may close the connection before our frame reaches it, and its
  // refusal is still waiting to be read.
  sendFrame(fd, FrameType::attach, monitor::magic);
  const auto answer = firstAnswer(fd, reader, rest);
  if (!answer || answer->type != FrameType::hello) {
    close(fd);
    const std::string said = answer && answer->type == FrameType::refused ? shown(answer->payload) : "no answer";
    std::fprintf(stderr, "brambleholt: node %d: %s\n", node, said.c_str());
    return failed;
  }
  auto terminal = NcursesTerminal::open(controllingTerminal);
  if (terminal == nullptr) {
    close(fd);
    std::fprintf(stderr, "brambleholt: --monitor needs a terminal to draw on\n");
    return failed;
  }
  struct sigaction stop{};
  stop.sa_handler = requestStop;
  for (int sig : {SIGTERM, SIGHUP}) sigaction(sig, &stop, nullptr);
  Ending ending = Ending::connectionLost;
  {
    Attached session(node, fd, *terminal);
    ending = session.run(std::move(rest));
  }
  terminal->putBackTitle();
  terminal.reset();
  close(fd);
  switch (ending) {
    case Ending::detached:
    case Ending::stopped:
      std::printf("Detached from node %d; the door plays on.\n", node);
      return 0;
    case Ending::doorEnded:
      std::printf("The door on node %d has ended.\n", node);
      return 0;
    case Ending::connectionLost:
      std::fprintf(stderr, "brambleholt: node %d closed the connection\n", node);
      return failed;
    case Ending::badAnswer:
      break;
  }
  std::fprintf(stderr, "brambleholt: node %d sent what a monitor cannot read\n", node);
  return failed;
}

}  // namespace

bool isMonitorCommand(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(),
                     [](const std::string& a) { return a == "--monitor" || a.starts_with("--monitor="); });
}

int runMonitorCommand(const std::vector<std::string>& args) {
  const MonitorCommand c = parse(args);
  if (!c.error.empty()) {
    std::fprintf(stderr, "brambleholt: %s\n", c.error.c_str());
    return usageError;
  }
  // The socket is named relative to the folder, so a folder name of any
  // length works.
  if (chdir(c.folder.c_str()) != 0) {
    std::fprintf(stderr, "brambleholt: cannot enter %s: %s\n", c.folder.c_str(), std::strerror(errno));
    return failed;
  }
  return c.node ? attach(*c.node) : listNodes();
}

}  // namespace bh
