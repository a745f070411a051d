#include "door/start/monitor_offer.h"

#include <string>

#include "door/config/door_info.h"
#include "door/run/program_exit.h"
#include "door/run/session_log.h"
#include "door/io/door_timers.h"
#include "door/io/key_input.h"
#include "door/io/key_wait.h"
#include "door/start/session_start_log.h"
#include "platform/clock.h"
#include "platform/links/link_options.h"
#include "platform/monitor_server.h"

namespace bh {

namespace {

constexpr int minutesPerDay = 24 * 60;

void closeMonitors(MonitorServer& server) {
  server.present();  // the last screen, before the monitors are told the end
  server.close();
}

}  // namespace

monitor::NodeHello nodeHello(const DoorInfo& door, const LinkOptions& link, KeyWait& wait) {
  monitor::NodeHello hello;
  hello.node = std::to_string(door.nodeNumber);
  // Named as the session log names them, so two BBSes' JOHN SMITH on a door
  // server are told apart by their tags.
  hello.player = playerName(door);
  hello.link = linkName(door, link);
  const TimeOfDay now = wait.clock().timeOfDay();
  const KeyState& k = wait.keys;
  const ElapsedTime e = elapsedTime(now.hour, now.minute, now.second, k.startHour, k.startMinute, k.startSecond);
  hello.secondsLeft = (door.minutesLeft + k.timeAdjust) * 60 - (e.hours * 3600 + e.minutes * 60 + e.seconds);
  const int idle = (minuteOfDay(wait) - k.lastActivity + minutesPerDay) % minutesPerDay;
  hello.idleMinutes = static_cast<std::uint16_t>(idle);
  return hello;
}

void offerMonitor(MonitorServer* server, KeyWait& wait, ExitState& exit, const DoorInfo& door,
                  const LinkOptions& link) {
  if (server == nullptr) return;
  server->setHello([&door, &link, &wait] { return nodeHello(door, link, wait); });
  // Installed either way: a socket taken later (retryMonitorOffer) goes too.
  installExitStep(exit, [server] { closeMonitors(*server); });
  if (auto why = server->open(monitorSocketName(door.nodeNumber))) {
    logEvent(wait.log, "no monitor socket: " + *why);
    wait.keys.everySecond.push_back([server, &wait, &door] { retryMonitorOffer(*server, wait.log, door.nodeNumber); });
  }
}

void retryMonitorOffer(MonitorServer& server, EventLog& log, std::uint8_t node) {
  if (server.listening() || !server.retry()) return;
  logEvent(log, "monitor socket " + monitorSocketName(node) + " taken over: the other door for this node has ended");
}

}  // namespace bh
