// The one line editor of both logons: keys in, the line and the echo out.
#include "door/io/line_editor.h"

#include <gtest/gtest.h>

#include <string>

namespace bh {
namespace {

// Each row starts from an empty line and feeds its keys one at a time. editLine changes the line
// in place and hands back what to show and whether ENTER came.
TEST(EditLine, KeysInLineAndEchoOut) {
  struct Case {
    const char* what;
    std::string keys;  // ends before ENTER unless it holds one
    std::size_t maxLength;
    const char* line;
    // A removed character is echoed as "\b \b": step back, blank the cell, step back again. A key
    // that is refused echoes nothing, like the 'm' of "Adam" at length 3.
    const char* echo;
    bool done;
  } cases[] = {
      {"printable keys are taken and echoed", "Ada", 60, "Ada", "Ada", false},
      {"backspace takes one back", "Adx\b", 60, "Ad", "Adx\b \b", false},
      {"delete does as backspace", "Adx\x7f", 60, "Ad", "Adx\b \b", false},
      {"backspace on nothing does nothing", "\b\x7f" "A", 60, "A", "A", false},
      {"control keys do nothing", std::string("A\x01\x1b\x09\x00" "d", 6), 60, "Ad", "Ad", false},
      {"CP437's blank 255 is no character of a name", "A\xFF" "d", 60, "Ad", "Ad", false},
      {"CP437 letters are taken", "\x8E" "a", 60, "\x8E" "a", "\x8E" "a", false},
      {"the length is a bound", "Adam", 3, "Ada", "Ada", false},
      {"ENTER ends the line, the rest is not read", "Ada\rx", 60, "Ada", "Ada", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string line, echo;
    bool done = false;
    for (const char k : c.keys) {
      // Stopping is left to the caller of editLine: in "Ada\rx" the 'x' is not passed in.
      if (done) break;
      const LineEdit edit = editLine(line, c.maxLength, static_cast<std::uint8_t>(k));
      echo += edit.echo;
      done = edit.done;
    }
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(echo, c.echo);
    EXPECT_EQ(done, c.done);
  }
}

}  // namespace
}  // namespace bh
