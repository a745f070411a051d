#include "maintenance/tool_run.h"

#include <algorithm>
#include <climits>

#include "door/exit/data_files.h"
#include "door/run/clean_name.h"
#include "door/run/session_log.h"
#include "door/io/text_format.h"
#include "platform/cp437.h"
#include "platform/links/utf8_codec.h"
#include "platform/sysop_terminal.h"
#include "records/score_file.h"

namespace bh {

ToolResult& ToolResult::say(std::string_view line) {
  out.append(line).append("\n");
  return *this;
}

ToolResult& ToolResult::refuse(std::string_view why, int exitCode) {
  err.append("brambleholt: ").append(why).append("\n");
  code = exitCode;
  return *this;
}

ToolResult refused(std::string_view why, int code) { return ToolResult{}.refuse(why, code); }

int shown(SysopTerminal& terminal, const ToolResult& result) {
  if (!result.out.empty()) terminal.print(result.out);
  if (result.rest) {
    for (std::string piece = result.rest(); !piece.empty(); piece = result.rest()) terminal.print(piece);
  }
  if (!result.err.empty()) terminal.printError(result.err);
  return result.code;
}

bool confirmed(ToolRun& run, ToolResult& soFar, std::string_view question) {
  if (!soFar.out.empty()) run.terminal.print(soFar.out);
  soFar.out.clear();
  if (run.yes || !run.terminal.canAsk()) return true;
  std::string answer = run.terminal.ask(std::string(question) + " (y/N) ");
  while (!answer.empty() && (answer.back() == ' ' || answer.back() == '\r')) answer.pop_back();
  if (answer == "y" || answer == "Y") return true;
  soFar.say("Nothing changed.").code = toolRefused;
  return false;
}

void logChange(ToolRun& run, std::string_view what) {
  logEvent(run.data.log, "sysop " + run.terminal.who() + ": " + std::string(what));
}

std::string typedName(std::string_view typed) {
  Utf8Codec utf8;
  std::string cp437, reply;
  utf8.decode(typed, cp437, reply);
  return matchingKey(cleanName(cp437));
}

std::string shownName(std::string_view stored) {
  std::string name = cleanName(stored);
  name.erase(name.find_last_not_of(' ') + 1);  // a one-word name's space for its empty last name
  return cp437ToUtf8(name);
}

std::string number(std::int64_t n) {
  // Clamped before the cast to 32 bits, so 3,000,000,000 is shown as 2,147,483,647 instead of
  // wrapping to a negative number.
  return intToText(static_cast<std::int32_t>(std::clamp<std::int64_t>(n, INT32_MIN, INT32_MAX)));
}

std::string counted(std::int64_t n, std::string_view one, std::string_view many) {
  // Exactly 1 takes the singular; 0 and negative counts take the plural.
  return number(n) + " " + std::string(n == 1 ? one : many);
}

std::string figures(const ScoreRecord& r) {
  return counted(r.totalPoints, "point", "points") + ", " + counted(r.gamesPlayed, "game", "games");
}

std::string describe(const ScoreRecord& r) {
  const std::string name = shownName(r.playerName);
  // The test is on the shown name, so a stored name with nothing left after cleaning also reads
  // "(no name)".
  return (name.empty() ? std::string("(no name)") : name) + " (" + figures(r) + ")";
}

}  // namespace bh
