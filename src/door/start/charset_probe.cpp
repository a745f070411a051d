#include "door/start/charset_probe.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "door/io/key_wait.h"
#include "platform/links/link_options.h"
#include "door/io/serial_layer.h"
#include "door/io/caller_wait.h"
#include "door/io/colour_output.h"
#include "door/io/cursor_keys.h"
#include "door/io/idle_wait.h"
#include "platform/clock.h"
#include "platform/connection.h"
#include "platform/idle.h"

namespace bh {

namespace {

// How long a terminal has to answer each request.
constexpr int answerWaitMs = 1000;
constexpr std::string_view positionRequest = "\x1b[6n";  // DSR: report the cursor position
// U+2500, a box line: one column on a UTF-8 terminal, three CP437 glyphs elsewhere.
constexpr std::string_view utf8BoxCharacter = "\xe2\x94\x80";

// The terminal's next cursor-position report, read through the caller's key
// decoder, or nothing within answerWaitMs.
std::optional<CursorReport> awaitReport(KeyWait& wait) {
  SerialLayer& port = wait.screen.serial();
  CursorKeyDecoder& decoder = wait.keys.callerKeys;
  const std::uint32_t seen = decoder.reportsSeen();
  CallerDeadline deadline(wait.clock(), answerWaitMs);
  flushBeforeWait(wait);  // the request goes out now
  const bool answered = waitOnCaller(wait, deadline, [&] {
    if (!port.commCarrier()) carrierLost(wait.screen);
    // A caller typing far ahead leaves the rest in the port for the game.
    while (decoder.reportsSeen() == seen && decoder.roomForMore() && port.commCharsWaiting())
      decoder.take(port.commReceive());
    return decoder.reportsSeen() != seen;
  });
  if (!answered) return std::nullopt;
  return decoder.lastReport();
}

}  // namespace

CharsetAnswer probeCharset(KeyWait& wait, LinkOptions& link) {
  if (wait.screen.localMode) return CharsetAnswer::none;
  sendRemote(wait.screen, positionRequest);
  const std::optional<CursorReport> before = awaitReport(wait);
  bool utf8 = false;
  if (before) {
    sendRemote(wait.screen, utf8BoxCharacter);
    sendRemote(wait.screen, positionRequest);
    const std::optional<CursorReport> after = awaitReport(wait);
    utf8 = after && after->row == before->row && after->column == before->column + 1;
    // Back to where the probe began, and its line cleared from there.
    sendRemote(wait.screen, "\x1b[" + std::to_string(before->row) + ";" + std::to_string(before->column) + "H\x1b[K");
  }
  link.utf8 = utf8;
  if (utf8 && wait.connection != nullptr) {
    wait.screen.serial().commDrain();  // the probe's bytes leave as they were sent
    wait.connection->useUtf8(true);
  }
  if (!before) return CharsetAnswer::none;
  return utf8 ? CharsetAnswer::utf8 : CharsetAnswer::cp437;
}

}  // namespace bh
