#include "host/host_platform.h"

#include "context.h"
#include "door/config/long_options.h"
#include "door/io/idle_wait.h"
#include "door/serial/serial_stack.h"
#include "platform/links/hangup_signals.h"

namespace bh {

namespace {

constexpr int linkFailurePauseMs = 3000;

// A link that cannot be opened, on the local console: long enough to be read
// before the door ends, as a driver's failure is.
void tellLinkFailure(Context& ctx, const std::string& failure) {
  if (ctx.platform.console == nullptr) return;
  ctx.console().write(failure);
  ctx.console().newLine();
  if (ctx.platform.clock != nullptr) readingPause(ctx.keyWait, linkFailurePauseMs);
}

// The descriptor (on Windows the handle) an fd:N link puts the caller on;
// -1 for every other link.
int callerDescriptor(const Context& ctx) {
  return ctx.link.link.kind() == LinkAddress::Kind::descriptor ? ctx.link.link.descriptor() : -1;
}

}  // namespace

void ServicedIdle::waitForInput(int maxMs) {
  wait_.waitForInput(maxMs);
  // stack_ is null until serve() has been called; until then this is a plain wait.
  if (stack_ != nullptr) stack_->service();
}

HostPlatform::HostPlatform(Context& ctx)
    : files_(processFolder()),
      side_(makeHostSide(ctx)),
      connection_([&ctx] { return callerLinkOptions(ctx.link, ctx.door); },
                  [&ctx](const std::string& failure) { tellLinkFailure(ctx, failure); }),
      log_([this] { return side_->screenExpected(); }, [&ctx] { return callerDescriptor(ctx); }),
      serial_(makeSerialStack(connection_)) {
  Platform& p = ctx.platform;
  p.console = &console_;
  p.view = &side_->view();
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
  side_->watch(connection_);
  idle_.serve(serial_.get());
  p.beforeWait.push_back([this] { side_->view().present(console_); });
  p.beforeWait.push_back([this] { monitor_.present(); });
  p.beforeWait.push_back([this] { connection_.flush(); });
  ctx.start.multitasker = detectMultitasker(dos_);
}

HostPlatform::~HostPlatform() { side_->leave(console_); }

}  // namespace bh
