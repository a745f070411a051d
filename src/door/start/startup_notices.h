// The run's start-up notices: a failed start told in the session log, on
// the local screen (with a pause to read it) and on standard error when
// nobody would see it otherwise.
#pragma once

#include "door/config/startup_notices.h"

namespace bh {

struct KeyWait;

class RunStartupNotices final : public StartupNotices {
 public:
  // The wait pauses for the notice to be read; its screen shows it, its log
  // records it.
  explicit RunStartupNotices(KeyWait& wait) : wait_(wait) {}
  void failure(std::string_view message, std::string_view searched, std::string_view hint) override;

 private:
  KeyWait& wait_;
};

}  // namespace bh
