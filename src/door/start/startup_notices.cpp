#include "door/start/startup_notices.h"

#include "door/io/idle_wait.h"
#include "door/io/key_wait.h"
#include "door/run/session_log.h"
#include "platform/text_console.h"

namespace bh {

namespace {

constexpr int startupErrorPauseMs = 2000;

// Text on lines narrower than the screen, broken at spaces where it can be,
// so a long reason shows whole words.
void writeWrapped(TextConsole& console, std::string_view text) {
  constexpr std::size_t width = 80;
  while (text.size() > width) {
    std::size_t cut = text.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) cut = width;
    console.write(text.substr(0, cut));
    console.newLine();
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  console.write(text);
  console.newLine();
}

}  // namespace

void RunStartupNotices::failure(std::string_view message, std::string_view searched, std::string_view hint) {
  logStartupFailure(wait_.log, message, searched);
  TextConsole& console = wait_.screen.console();
  console.write("\a\a");
  console.write("ERROR: ");
  console.write(message);
  console.newLine();
  console.write("\a\a");
  // Below the error, what the log says of it and what to do.
  for (const std::string_view more : {searched, hint}) {
    if (!more.empty()) writeWrapped(console, more);
  }
  readingPause(wait_, startupErrorPauseMs);
}

}  // namespace bh
