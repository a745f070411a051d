#include "host/record_tools_platform.h"

#include <unistd.h>

#include <string>

#include "context.h"

namespace bh {

namespace {

// The folder by its full path, so that messages say where a file was looked for.
std::string currentFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}

}  // namespace

// The session log's failures go to standard error: there is no local screen
// and no caller.
RecordToolsPlatform::RecordToolsPlatform(Context& ctx) : files_(currentFolder()), log_([] { return false; }, [] { return -1; }) {
  Platform& p = ctx.platform;
  p.console = &console_;
  p.clock = &clock_;
  p.files = &files_;
  p.log = &log_;
}

}  // namespace bh
