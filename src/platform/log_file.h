// Appending to a log that the copies of the door on every node share.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace bh {

class LogFile {
 public:
  virtual ~LogFile() = default;
  // Adds text (whole lines) at the end of the file at path, creating it when
  // missing, in one write, so that the lines of two nodes never mix. Not
  // done when the text could not be written whole (a missing or read-only
  // folder, a full disk, a symbolic link at the name): nothing of it is
  // written then. Never waits for a reader.
  virtual WriteResult append(const std::string& path, std::string_view text) = 0;
  // Tells the sysop a start-up failure on the door's standard error, when
  // the door has no local screen to show it and standard error does not lead
  // to the caller. Does nothing otherwise.
  virtual void tellSysop(std::string_view line) = 0;
};

}  // namespace bh
