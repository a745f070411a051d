/*
 * Turns an event into one stamped line and appends it to the session log. The node and the text
 * are both cleaned before they join the line.
 */
#include "door/env/session_log.h"

#include <cstdio>

#include "context.h"
#include "platform/clock.h"
#include "platform/log_file.h"

namespace bh {

namespace {

// Longest text of one event; the rest is cut, so a line stays one write.
constexpr std::size_t maxEventText = 1000;

// Cuts first, then blanks control bytes. The unsigned cast keeps bytes from 0x80 up, which a
// signed char would make negative and so below 0x20.
std::string printable(std::string_view text) {
  std::string s(text.substr(0, maxEventText));
  for (char& c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  return s;
}

}  // namespace

std::string sessionLogLine(Context& ctx, std::string_view text) {
  const CalendarDate d = ctx.clock().date();
  const TimeOfDay t = ctx.clock().timeOfDay();
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, t.hour, t.minute,
                t.second);
  const std::string node = ctx.sessionLog.node.empty() ? std::string("?") : printable(ctx.sessionLog.node);
  return std::string(stamp) + " node " + node + " " + printable(text);
}

void logEvent(Context& ctx, std::string_view text) {
  // Without a log or a clock the event is dropped silently.
  if (ctx.sessionLog.off || ctx.platform.log == nullptr || ctx.platform.clock == nullptr) return;
  ctx.platform.log->append(ctx.sessionLog.path, sessionLogLine(ctx, text) + "\n");
}

}  // namespace bh
