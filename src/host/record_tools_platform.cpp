#include "host/record_tools_platform.h"

#include <string>

#include "context.h"

namespace bh {

// The session log's failures go to standard error: there is no local screen
// and no caller.
RecordToolsPlatform::RecordToolsPlatform(Context& ctx)
    : files_(processFolder()), log_([] { return false; }, [] { return -1; }) {
  Platform& p = ctx.platform;
  p.console = &console_;
  p.clock = &clock_;
  p.files = &files_;
  p.log = &log_;
}

}  // namespace bh
