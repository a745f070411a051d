#include "platform/stdio_sysop_terminal.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace bh {

namespace {

// An answer is a word; a longer line is read to its end and cut.
constexpr std::size_t maxAnswer = 80;

void writeAll(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

std::string userName(uid_t uid) {
  if (const passwd* pw = ::getpwuid(uid); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
  return "uid " + std::to_string(uid);
}

}  // namespace

void StdioSysopTerminal::print(std::string_view text) { writeAll(stdout, text); }

void StdioSysopTerminal::printError(std::string_view text) { writeAll(stderr, text); }

bool StdioSysopTerminal::canAsk() { return ::isatty(STDIN_FILENO) == 1; }

std::string StdioSysopTerminal::ask(std::string_view question) {
  writeAll(stdout, question);
  std::string answer;
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    if (answer.size() < maxAnswer) answer.push_back(static_cast<char>(c));
  }
  return answer;
}

std::string StdioSysopTerminal::who() {
  std::string user = userName(::geteuid());
  // sudo names the user who asked for it; the log keeps both.
  if (const char* sudoUser = std::getenv("SUDO_USER"); sudoUser != nullptr && *sudoUser != '\0' && user != sudoUser)
    user += " (sudo by " + std::string(sudoUser) + ")";
  return user;
}

}  // namespace bh
