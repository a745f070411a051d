// What the sysop's terminal does alike on every platform; whether it can
// ask, and who the user is, are each platform's.
#include "platform/stdio_sysop_terminal.h"

#include <cstdio>

namespace bh {

namespace {

// An answer is a word; a longer line is read to its end and cut.
constexpr std::size_t maxAnswer = 80;

void writeFlushed(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

void StdioSysopTerminal::print(std::string_view text) { writeFlushed(stdout, text); }

void StdioSysopTerminal::printError(std::string_view text) { writeFlushed(stderr, text); }

// A CR before the line's end (a console's Enter) is no part of the answer.
std::string StdioSysopTerminal::ask(std::string_view question) {
  writeFlushed(stdout, question);
  std::string answer;
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    if (c != '\r' && answer.size() < maxAnswer) answer.push_back(static_cast<char>(c));
  }
  return answer;
}

}  // namespace bh
