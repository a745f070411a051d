#include "records/shared_file_access.h"

#include <memory>
#include <string>

#include "context.h"
#include "door/env/data_files.h"
#include "door/env/program_exit.h"
#include "platform/clock.h"
#include "platform/text_console.h"

namespace bh {

namespace {

// An open can fail for a moment while another program has the file; the
// tries are spaced a second apart.
constexpr int openTries = 5;
constexpr int retryDelayMs = 1000;

[[noreturn]] void stopWith(Context& ctx, std::string_view message) {
  ctx.console().write(message);
  ctx.console().newLine();
  endProgram(dataFileErrorCode);
}

}  // namespace

void sharedFileAccess(Context& ctx, const SharedFile& file, OpenMode mode,
                      const std::function<void(OpenFile&)>& work) {
  lockDataFile(ctx, file.name, false);
  // Checked under the lock, so that a node still creating the file is waited for.
  if (!fileExists(ctx, file.name)) {
    unlockDataFile(ctx, file.name);
    stopWith(ctx, file.missingMessage);
  }
  std::unique_ptr<OpenFile> open;
  for (int attempt = 0; attempt < openTries && !open; ++attempt) {
    open = ctx.files().open(file.name, mode);
    if (!open) ctx.clock().delay(retryDelayMs);
  }
  // The lock stays: the next operation finds it this run's own, or another
  // node finds it stale once this run has ended.
  if (!open) stopWith(ctx, file.openFailedMessage);
  work(*open);
  open.reset();
  unlockDataFile(ctx, file.name);
}

}  // namespace bh
