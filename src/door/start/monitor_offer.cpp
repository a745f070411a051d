#include "door/start/monitor_offer.h"

#include <string>

#include "context.h"
#include "door/run/program_exit.h"
#include "door/run/session_log.h"
#include "door/io/door_timers.h"
#include "door/io/key_input.h"
#include "door/start/session_start_log.h"
#include "platform/clock.h"
#include "platform/monitor_server.h"

namespace bh {

namespace {

constexpr int minutesPerDay = 24 * 60;

void closeMonitors(Context& ctx) {
  MonitorServer* server = ctx.platform.monitor;
  if (server == nullptr) return;
  server->present();  // the last screen, before the monitors are told the end
  server->close();
}

}  // namespace

monitor::NodeHello nodeHello(Context& ctx) {
  monitor::NodeHello hello;
  hello.node = std::to_string(ctx.door.nodeNumber);
  // Named as the session log names them, so two BBSes' JOHN SMITH on a door
  // server are told apart by their tags.
  hello.player = playerName(ctx.door);
  hello.link = linkName(ctx.door, ctx.link);
  const TimeOfDay now = ctx.clock().timeOfDay();
  const KeyState& k = ctx.keys;
  const ElapsedTime e = elapsedTime(now.hour, now.minute, now.second, k.startHour, k.startMinute, k.startSecond);
  hello.secondsLeft = (ctx.door.minutesLeft + k.timeAdjust) * 60 - (e.hours * 3600 + e.minutes * 60 + e.seconds);
  const int idle = (minuteOfDay(ctx.keyWait) - k.lastActivity + minutesPerDay) % minutesPerDay;
  hello.idleMinutes = static_cast<std::uint16_t>(idle);
  return hello;
}

void offerMonitor(Context& ctx) {
  MonitorServer* server = ctx.platform.monitor;
  if (server == nullptr) return;
  server->setHello([&ctx] { return nodeHello(ctx); });
  // Installed either way: a socket taken later (retryMonitorOffer) goes too.
  installExitStep(ctx.exit, [&ctx] { closeMonitors(ctx); });
  if (auto why = server->open(monitorSocketName(ctx.door.nodeNumber))) {
    logEvent(ctx.eventLog, "no monitor socket: " + *why);
    ctx.keys.everySecond.push_back([&ctx] { retryMonitorOffer(ctx); });
  }
}

void retryMonitorOffer(Context& ctx) {
  MonitorServer* server = ctx.platform.monitor;
  if (server == nullptr || server->listening() || !server->retry()) return;
  logEvent(ctx.eventLog, "monitor socket " + monitorSocketName(ctx.door.nodeNumber) +
                    " taken over: the other door for this node has ended");
}

}  // namespace bh
