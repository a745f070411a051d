#include "host/windows/host_platform.h"

#include <windows.h>

#include "context.h"
#include "door/serial/serial_stack.h"
#include "door/config/long_options.h"
#include "door/io/idle_wait.h"
#include "platform/links/hangup_signals.h"
#include "platform/windows/handle_link.h"
#include "platform/windows/stop_requests.h"
#include "platform/windows/win_text.h"

namespace bh {

namespace {

// A link that cannot be opened, reported on the local console long enough
// to be read before the door ends, as a driver's failure is.
constexpr int linkFailurePauseMs = 3000;

void tellLinkFailure(Context& ctx, const std::string& failure) {
  if (ctx.platform.console == nullptr) return;
  ctx.console().write(failure);
  ctx.console().newLine();
  if (ctx.platform.clock != nullptr) readingPause(ctx.keyWait, linkFailurePauseMs);
}

// The handle an fd:N link puts the caller on; -1 for every other link.
int callerHandle(const Context& ctx) {
  return ctx.link.link.kind() == LinkAddress::Kind::descriptor ? ctx.link.link.descriptor() : -1;
}

}  // namespace

bool startedFromTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void ServicedIdle::waitForInput(int maxMs) {
  wait_.waitForInput(maxMs);
  if (stack_ != nullptr) stack_->service();
}

HostPlatform::HostPlatform(Context& ctx)
    : files_(processFolder()),
      local_([&ctx] { return ctx.link.link.kind() == LinkAddress::Kind::stdio; }),
      connection_([&ctx] { return callerLinkOptions(ctx.link, ctx.door); },
                  [&ctx](const std::string& failure) { tellLinkFailure(ctx, failure); }),
      log_([this] { return local_.hasScreen(); }, [&ctx] { return callerHandle(ctx); }),
      serial_(makeSerialStack(connection_)) {
  win::winsockReady();
  Platform& p = ctx.platform;
  p.console = &console_;
  p.view = &local_;
  p.keyboard = &keys_;
  p.clock = &clock_;
  p.files = &files_;
  p.idle = &idle_;
  p.dos = &dos_;
  p.connection = &connection_;
  p.monitor = &monitor_;
  p.log = &log_;
  p.serial = &serial_->dispatcher;
  installHangUpSignals();
  p.stopRequested = hangUpSignalled;
  p.consoleWatched = [this] { return monitor_.monitorCount() > 0; };
  wait_.watchOnce(win::stopEvent());
  wait_.watchConsole([this] { return local_.inputEvent(); });
  wait_.watchConnection(&connection_, [this]() -> void* {
    auto* link = dynamic_cast<win::HandleLink*>(connection_.opened());
    return link != nullptr ? link->readyEvent() : nullptr;
  });
  idle_.serve(serial_.get());
  p.beforeWait.push_back([this] { local_.present(console_); });
  p.beforeWait.push_back([this] { monitor_.present(); });
  p.beforeWait.push_back([this] { connection_.flush(); });
  ctx.start.multitasker = detectMultitasker(dos_);
}

HostPlatform::~HostPlatform() { local_.leave(console_); }

}  // namespace bh
