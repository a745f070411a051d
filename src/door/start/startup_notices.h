// The run's start-up notices: a failed start told in the session log, on
// the local screen (with a pause to read it) and on standard error when
// nobody would see it otherwise.
#pragma once

#include "door/config/startup_notices.h"

namespace bh {

struct Context;

class RunStartupNotices final : public StartupNotices {
 public:
  explicit RunStartupNotices(Context& ctx) : ctx_(ctx) {}
  void failure(std::string_view message, std::string_view searched, std::string_view hint) override;

 private:
  Context& ctx_;
};

}  // namespace bh
