// Doors of a door server, started the way systemd or inetd starts them: in
// one shared folder, with --node=auto, each with a caller of the test's on
// its standard input and output (or on a descriptor), no controlling
// terminal and so no local console. The test is the calling BBS: it sends
// the rlogin handshake and reads the door's bytes as they come.
#pragma once

#include <sys/types.h>

#include <map>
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

class ServedDoor {
 public:
  // args after the program name; the caller is on a Unix socket pair, as
  // standard I/O unless an argument names fd:3. callerFd >= 0: that
  // descriptor (a socket the test accepted) is the door's fd 3 instead.
  ServedDoor(const ServerFolder& folder, std::vector<std::string> args, int callerFd = -1);
  ~ServedDoor();
  ServedDoor(const ServedDoor&) = delete;
  ServedDoor& operator=(const ServedDoor&) = delete;

  bool started() const { return pid_ > 0; }
  void send(std::string_view bytes);
  // Reads until the door's bytes since `from` hold text, or timeoutMs pass.
  bool waitFor(std::string_view text, int timeoutMs = 15000, std::size_t from = 0);
  // Takes in whatever has arrived, without waiting.
  void poll();
  const std::string& bytes() const { return bytes_; }
  void hangUp();
  std::optional<int> waitExit(int timeoutMs = 15000);

 private:
  void readFor(int timeoutMs);

  pid_t pid_ = -1;
  int fd_ = -1;  // the caller's end
  std::string bytes_;
  std::optional<int> exitCode_;
};

}  // namespace bh::harness
