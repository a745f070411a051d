// The session log's file on the host, and the door's standard error for the
// start-up failures nobody would see otherwise.
#pragma once

#include <functional>

#include "platform/log_file.h"

namespace bh {

class HostLogFile : public LogFile {
 public:
  // localScreen tells whether the sysop has a local screen to read messages
  // on; callerDescriptor names the descriptor the caller is on (-1: none of
  // the door's own), which must never carry the sysop's messages.
  HostLogFile(std::function<bool()> localScreen, std::function<int()> callerDescriptor)
      : localScreen_(std::move(localScreen)), callerDescriptor_(std::move(callerDescriptor)) {}

  WriteResult append(const std::string& path, std::string_view text) override;
  void tellSysop(std::string_view line) override;

 private:
  std::function<bool()> localScreen_;
  std::function<int()> callerDescriptor_;
};

// One write of text at the end of the file at path (created 0664 when
// missing, never through a symbolic link at that name); not done unless all
// of it went in, and then none of it stays there.
WriteResult appendInOneWrite(const std::string& path, std::string_view text);

// True when descriptor a and b lead to the same open file, terminal or socket.
bool sameFile(int a, int b);

}  // namespace bh
