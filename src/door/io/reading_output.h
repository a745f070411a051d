// The screen-reader mode's output: plain lines in reading order, each a
// change said once. In that mode colour output draws nothing of the
// designed screens (no colours, cursor moves or clears, and no text but
// what is said here), so a screen reader hears only these lines.
#pragma once

#include <string>
#include <string_view>

namespace bh {

struct Screen;

bool readingMode(const Screen& screen);
// A designed text as it reads: colour codes out, runs of spaces made one,
// none at either end.
std::string plainText(std::string_view codedText);
// One line to both screens, as plainText.
void sayLine(Screen& screen, std::string_view text);
// Text with no line end: the echo of what the caller types.
void sayText(Screen& screen, std::string_view text);
// A text of the designed screens that reads as it stands (a question, a
// notice), said as a line in the screen-reader mode; elsewhere nothing, as
// the designed screen has shown it.
void sayWhenReading(Screen& screen, std::string_view codedText);

}  // namespace bh
