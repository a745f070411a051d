// What start-up tells the sysop of a start that failed while it reads the
// node's settings or the drop file. The run's wiring gives the real one; the
// rooms that read settings take this handle.
#pragma once

#include <string_view>

namespace bh {

class StartupNotices {
 public:
  virtual ~StartupNotices() = default;
  // A start-up failure before the port is open, on the local screen only. It
  // also goes to the session log, with what was searched (a file's full path)
  // when that is given, and to standard error when nobody would see it
  // otherwise (no local screen, standard error not the caller's). Below the
  // designed ERROR line the local screen shows what was searched and the hint.
  virtual void failure(std::string_view message, std::string_view searched = {}, std::string_view hint = {}) = 0;
};

}  // namespace bh
