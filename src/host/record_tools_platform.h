// The platform of a sysop's record command (--players, --check, ...), on
// Linux and on Windows: the console buffer the records layer writes its
// messages into, the system clock, the current directory (the door's folder)
// as the DOS file system, the session log, and the sysop's terminal on
// standard I/O. Building it wires ctx.platform; it must outlive the run.
#pragma once

#include "platform/host_files.h"
#include "platform/host_log_file.h"
#include "platform/stdio_sysop_terminal.h"
#include "platform/system_clock.h"
#include "platform/text_console.h"

namespace bh {

struct Context;

class RecordToolsPlatform {
 public:
  explicit RecordToolsPlatform(Context& ctx);
  RecordToolsPlatform(const RecordToolsPlatform&) = delete;
  RecordToolsPlatform& operator=(const RecordToolsPlatform&) = delete;

  SysopTerminal& terminal() { return terminal_; }

 private:
  TextConsole console_;
  SystemClock clock_;
  HostFileSystem files_;
  HostLogFile log_;
  StdioSysopTerminal terminal_;
};

}  // namespace bh
