// `brambleholt --monitor ...` run the way a sysop runs it: in a terminal of
// its own (a pseudo-terminal read back through libvterm), optionally as
// another user. The test types there as the sysop and reads what it draws.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/door_program.h"
#include "harness/terminal_screen.h"

namespace bh::harness {

class DoorRun;

struct MonitorRunOptions {
  std::vector<std::string> args;    // after the program name, --monitor included
  std::string folder{};             // where it starts
  int rows = 26;                    // one more than the console: room for the monitor's note
  std::optional<uid_t> user{};      // run as this user (and its group) instead
};

class MonitorRun {
 public:
  explicit MonitorRun(MonitorRunOptions options);
  ~MonitorRun();
  MonitorRun(const MonitorRun&) = delete;
  MonitorRun& operator=(const MonitorRun&) = delete;

  void type(std::string_view keys);
  // Reads the monitor's terminal (and the door's sides, when given) until
  // cond holds or timeoutMs pass.
  bool waitFor(const std::function<bool()>& cond, DoorRun* door = nullptr, int timeoutMs = 20000);
  std::optional<int> waitExit(DoorRun* door = nullptr, int timeoutMs = 20000);
  TerminalScreen& screen() { return screen_; }
  // Everything it wrote, as text.
  const std::string& output() const { return output_; }

 private:
  void pump(int timeoutMs);

  std::unique_ptr<ProgramCopy> programCopy_;  // with user: the program where he can run it
  pid_t pid_ = -1;
  int master_ = -1;
  std::optional<int> exitCode_;
  std::string output_;
  TerminalScreen screen_;
};

// The uid of user "nobody".
uid_t nobodyUid();

}  // namespace bh::harness
