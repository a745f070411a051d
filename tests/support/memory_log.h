// A session log's file kept in memory, with a switch that makes every write
// fail, and the lines told to the sysop's standard error.
#pragma once

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/log_file.h"

namespace bh {

class MemoryLogFile : public LogFile {
 public:
  bool failing = false;                        // every append fails (a full disk)
  std::map<std::string, std::string> files;    // path -> text appended
  std::vector<std::string> told;               // lines given to tellSysop

  WriteResult append(const std::string& path, std::string_view text) override {
    if (failing) return WriteResult::failed(ENOSPC);
    files[path] += text;
    return {};
  }
  void tellSysop(std::string_view line) override { told.emplace_back(line); }
};

}  // namespace bh
