#include "door/run/session_log.h"

#include <array>
#include <cstring>
#include <cstdio>

#include "door/run/clean_name.h"
#include "door/run/exit_texts.h"
#include "door/run/program_exit.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/log_file.h"

namespace bh {

namespace {

// Longest text of one event; the rest is cut, so a line stays one write.
constexpr std::size_t maxEventText = 1000;

constexpr std::array<std::string_view, 8> endReasonTexts{
    "error", "quit", "hang-up", "time limit", "inactivity", "eject", "start-up failure", "stopped by a signal",
};

// The length of the UTF-8 character at the start of text, its code point in
// c; 0 when text does not start with one (a stray or overlong byte, a
// surrogate, a cut-off sequence).
std::size_t utf8Character(std::string_view text, char32_t& c) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

// The log is UTF-8: what is UTF-8 already (a path, a message) stays, any
// other byte is taken as CP437, the character set of the door's texts, and
// control characters become spaces, so one event is one line.
std::string printable(std::string_view text) {
  text = text.substr(0, maxEventText);
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t c = 0;
    std::size_t length = utf8Character(text, c);
    if (length == 0) {
      length = 1;
      c = cp437ToUnicode(static_cast<std::uint8_t>(text[0]));
    }
    if (isControlCodePoint(c)) {
      out += ' ';
    } else if (length > 1 || c < 0x80) {
      out += text.substr(0, length);
    } else {
      appendUtf8(out, c);
    }
    text.remove_prefix(length);
  }
  return out;
}

void logEnd(const ExitState& e, EventLog& log) {
  const bool failed = e.exitCode != 0 || e.runTimeFailed;
  EndReason reason = log.record.endReason;
  if (failed && reason != EndReason::startupFailure) reason = EndReason::none;
  std::string text = "end: " + std::string(endReasonTexts[static_cast<std::size_t>(reason)]) + ", exit code " +
                     std::to_string(e.exitCode);
  if (e.runTimeFailed)
    text += " (" + runTimeErrorText(e.failureCode) + (e.failureDetail.empty() ? "" : ": " + e.failureDetail) + ")";
  text += ", " + std::to_string(log.record.points) + " points";
  logEvent(log, text);
}

}  // namespace

std::string loggedName(std::string_view cp437) {
  std::string out;
  for (const char b : cp437) {
    const auto u = static_cast<std::uint8_t>(b);
    if (isControlCharacter(u))
      out += ' ';
    else
      appendUtf8(out, cp437ToUnicode(u));
  }
  return out;
}

std::string sessionLogLine(EventLog& log, std::string_view text) {
  const CalendarDate d = log.clock->date();
  const TimeOfDay t = log.clock->timeOfDay();
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, t.hour, t.minute,
                t.second);
  const std::string node = log.record.node.empty() ? std::string("?") : printable(log.record.node);
  return std::string(stamp) + " node " + node + " " + printable(text);
}

void logEvent(EventLog& log, std::string_view text) {
  SessionLog& record = log.record;
  if (record.off || log.file == nullptr || log.clock == nullptr) return;
  const WriteResult wrote = log.file->append(record.path, sessionLogLine(log, text) + "\n");
  if (wrote || record.failureTold) return;
  const int error = wrote.error;
  record.failureTold = true;
  // Whether the door goes on is not known here: a folder it cannot write
  // may end it next.
  log.file->tellSysop("cannot write the session log " + record.path +
                      (error != 0 ? ": " + std::string(std::strerror(error)) : std::string()));
}

namespace {

void logAndTell(EventLog& log, std::string_view kind, std::string_view message, std::string_view searched) {
  std::string text = std::string(kind) + ": " + std::string(message);
  if (!searched.empty()) text += " (" + std::string(searched) + ")";
  logEvent(log, text);
  if (log.file != nullptr) log.file->tellSysop(printable(text));
}

}  // namespace

void logStartupFailure(EventLog& log, std::string_view message, std::string_view searched) {
  noteEndReason(log.record, EndReason::startupFailure);
  logAndTell(log, "start-up failure", message, searched);
}

void logFailure(EventLog& log, std::string_view message, std::string_view searched) {
  logAndTell(log, "failure", message, searched);
}

void noteEndReason(SessionLog& log, EndReason reason) {
  if (log.endReason == EndReason::none) log.endReason = reason;
}

void installSessionEnd(ExitState& exit, EventLog& log) {
  installExitStep(exit, [&exit, &log] { logEnd(exit, log); });
}

}  // namespace bh
