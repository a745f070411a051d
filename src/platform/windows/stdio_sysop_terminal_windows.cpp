// The sysop's terminal on standard I/O, on Windows: questions only on a
// console, and the user the door runs as by Windows' name for him.
#include <windows.h>

#include <cstdio>

#include "platform/stdio_sysop_terminal.h"
#include "platform/windows/win_text.h"

namespace bh {

namespace {

// An answer is a word; a longer line is read to its end and cut.
constexpr std::size_t maxAnswer = 80;

void writeAll(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

void StdioSysopTerminal::print(std::string_view text) { writeAll(stdout, text); }

void StdioSysopTerminal::printError(std::string_view text) { writeAll(stderr, text); }

bool StdioSysopTerminal::canAsk() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

std::string StdioSysopTerminal::ask(std::string_view question) {
  writeAll(stdout, question);
  std::string answer;
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    if (c != '\r' && answer.size() < maxAnswer) answer.push_back(static_cast<char>(c));
  }
  return answer;
}

std::string StdioSysopTerminal::who() {
  wchar_t name[256];
  DWORD size = 256;
  return GetUserNameW(name, &size) && size > 0 ? win::narrow(std::wstring_view(name, size - 1)) : "this user";
}

}  // namespace bh
