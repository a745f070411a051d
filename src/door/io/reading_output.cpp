#include "door/io/reading_output.h"

#include <string>

#include "door/io/screen.h"
#include "door/io/colour_output.h"
#include "door/io/text_format.h"
#include "door/run/clean_name.h"

namespace bh {

namespace {

// Lets one piece of text through colour output's silence.
struct Saying {
  explicit Saying(TerminalState& t) : term(t) { ++term.saying; }
  ~Saying() { --term.saying; }
  Saying(const Saying&) = delete;
  Saying& operator=(const Saying&) = delete;
  TerminalState& term;
};

// One column short of the screen, so the terminal never wraps a said line.
constexpr std::size_t maxSaidLength = 79;

// CP437 160-165, the last letters among its pictures.
constexpr char accentedLookAlikes[] = {'a', 'i', 'o', 'u', 'n', 'N'};

// What is said goes out as words in the caller's character set: a UTF-8
// link turns the CP437 letters of a name into its own; on any other the
// letters become the plain ones they look like and the pictures a '?'.
std::string inCallersCharset(const Screen& screen, std::string_view text) {
  if (screen.utf8Link) return std::string(text);
  std::string out = withoutC1Bytes(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0xA0) continue;
    c = b <= 0xA5 ? accentedLookAlikes[b - 0xA0] : '?';
  }
  return out;
}

}  // namespace

bool readingMode(const Screen& screen) { return screen.screenReader; }

std::string plainText(std::string_view codedText) {
  std::string out;
  for (char c : stripColourCodes(codedText)) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void sayLine(Screen& screen, std::string_view text) {
  Saying saying(screen.term);
  std::string rest = inCallersCharset(screen, plainText(text));
  // A line a terminal wraps breaks a word in two where a screen reader
  // reads it; a long one is said as several, broken at spaces.
  while (rest.size() > maxSaidLength) {
    std::size_t cut = rest.rfind(' ', maxSaidLength);
    if (cut == std::string::npos || cut == 0) cut = maxSaidLength;
    doorWriteLine(screen, rest.substr(0, cut));
    rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
  }
  doorWriteLine(screen, rest);
}

void sayText(Screen& screen, std::string_view text) {
  Saying saying(screen.term);
  doorWrite(screen, inCallersCharset(screen, text));
}

void sayWhenReading(Screen& screen, std::string_view codedText) {
  if (readingMode(screen)) sayLine(screen, codedText);
}

}  // namespace bh
