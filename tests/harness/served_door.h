// Doors of a door server, started the way systemd or inetd starts them: in
// one shared folder, with --node=auto, each with a caller of the test's on
// its standard input and output (or on a descriptor), no controlling
// terminal and so no local console. The test is the calling BBS: it sends
// the rlogin handshake and reads the door's bytes as they come.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bh::harness {

// A temporary folder holding the shipped data and the given files.
class ServerFolder {
 public:
  explicit ServerFolder(const std::map<std::string, std::string>& files);
  ~ServerFolder();
  ServerFolder(const ServerFolder&) = delete;
  ServerFolder& operator=(const ServerFolder&) = delete;

  const std::string& path() const { return dir_; }
  std::optional<std::string> readFile(const std::string& name) const;
  // Whether some process holds the kernel lock on the named file.
  bool locked(const std::string& name) const;

 private:
  std::string dir_;
};

// The calling BBS's end of one caller's connection.
class Caller {
 public:
  explicit Caller(int fd = -1) : fd_(fd) {}
  virtual ~Caller();
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  // A TCP connection to the loopback port, tried until timeoutMs pass (a
  // listener that is still starting); null when none could be made.
  static std::unique_ptr<Caller> connectTo(int port, int timeoutMs = 10000);

  void send(std::string_view bytes);
  // Reads until the door's bytes since `from` hold text, or timeoutMs pass.
  bool waitFor(std::string_view text, int timeoutMs = 15000, std::size_t from = 0);
  // Takes in whatever has arrived, without waiting.
  void poll();
  const std::string& bytes() const { return bytes_; }
  void hangUp();
  // Reads until the door closes the connection, or timeoutMs pass.
  bool waitClosed(int timeoutMs = 15000);

 protected:
  void readFor(int timeoutMs);
  int fd_ = -1;

 private:
  std::string bytes_;
};

class ServedDoor : public Caller {
 public:
  // args after the program name; the caller is on a Unix socket pair, as
  // standard I/O unless an argument names fd:3. callerFd >= 0: that
  // descriptor (a socket the test accepted) is the door's fd 3 instead.
  ServedDoor(const ServerFolder& folder, std::vector<std::string> args, int callerFd = -1);
  ~ServedDoor() override;

  bool started() const { return pid_ > 0; }
  std::optional<int> waitExit(int timeoutMs = 15000);

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

// A process started in the folder with no controlling terminal, its standard
// input, output and error on /dev/null; killed at the end if still running.
class FolderProcess {
 public:
  // listener (when not -1): a listening socket the process is handed as
  // systemd hands one to the service of a socket unit.
  FolderProcess(const ServerFolder& folder, std::vector<std::string> argv, int listener = -1);
  ~FolderProcess();
  FolderProcess(const FolderProcess&) = delete;
  FolderProcess& operator=(const FolderProcess&) = delete;
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

}  // namespace bh::harness
