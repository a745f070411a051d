// The platform of a sysop's record command on Windows: as on Linux, with the
// folder by Windows' own name for it.
#include "host/record_tools_platform.h"

#include <windows.h>

#include <string>

#include "context.h"
#include "platform/windows/win_text.h"

namespace bh {

namespace {

std::string currentFolder() {
  wchar_t buffer[MAX_PATH];
  const DWORD n = GetCurrentDirectoryW(MAX_PATH, buffer);
  return n > 0 && n < MAX_PATH ? win::narrow(std::wstring_view(buffer, n)) : std::string(".");
}

}  // namespace

// The session log's failures go to standard error: there is no local screen
// and no caller.
RecordToolsPlatform::RecordToolsPlatform(Context& ctx)
    : files_(currentFolder()), log_([] { return false; }, [] { return -1; }) {
  Platform& p = ctx.platform;
  p.console = &console_;
  p.clock = &clock_;
  p.files = &files_;
  p.log = &log_;
}

}  // namespace bh
