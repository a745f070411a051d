// Random bytes and random colour-coded text through the writers: nothing may
// leave the cursor outside the window, grow the interpreter's state without
// bound or lose text on its way to the caller. The sanitizer build runs the
// same and checks every access.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "door/io/ansi_render.h"
#include "door/io/colour_output.h"
#include "door/io/local_writer.h"
#include "door/io/text_format.h"
#include "support/test_door.h"

namespace bh {
namespace {

constexpr unsigned seed = 20261222;
constexpr int randomRounds = 3000;

// Mostly the bytes that matter to the parsers, some of anything.
std::string randomText(std::mt19937& rng, bool allowEscape) {
  static const std::string likely = "\x1b[;0123456789ABCDHJKfkmsu\x0e\r\n\b\t\x0c\x07`*+!@#$%aZ ";
  std::uniform_int_distribution<int> length(0, 300);
  std::uniform_int_distribution<int> pick(0, 3);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<std::size_t> likelyByte(0, likely.size() - 1);
  std::string text;
  int n = length(rng);
  for (int i = 0; i < n; ++i) {
    char c = pick(rng) == 0 ? static_cast<char>(anyByte(rng)) : likely[likelyByte(rng)];
    if (!allowEscape && c == '\x1b') c = 'e';
    text.push_back(c);
  }
  return text;
}

void expectCursorInWindow(const TextConsole& con) {
  ConsoleWindow w = con.window();
  ASSERT_GE(con.cursorColumn(), w.left);
  ASSERT_LE(con.cursorColumn(), w.right);
  ASSERT_GE(con.cursorRow(), w.top);
  ASSERT_LE(con.cursorRow(), w.bottom);
}

// The caller's bytes without the colour sequences the writer added.
std::string withoutSgr(const std::string& sent) {
  std::string out;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    if (sent[i] == '\x1b' && i + 1 < sent.size() && sent[i + 1] == '[') {
      i = sent.find('m', i);
      if (i == std::string::npos) break;
      continue;
    }
    out.push_back(sent[i]);
  }
  return out;
}

TEST(RandomInput, AnsiInterpreterStaysInBounds) {
  std::mt19937 rng(seed);
  TestDoor d;
  d.console.setWindow(1, 1, 80, 24);
  for (int i = 0; i < randomRounds; ++i) {
    if (i % 500 == 250) d.console.setWindow(5, 3, 11, 9);  // narrower than a tab stop
    if (i % 500 == 0) d.console.setWindow(1, 1, 80, 24);
    ansiWrite(d.ctx.screen, randomText(rng, true));
    expectCursorInWindow(d.console);
    ASSERT_LE(d.ctx.ansi.sequence.size(), 255u);
    ASSERT_LE(d.ctx.ansi.ansiForeground, 7);
  }
}

TEST(RandomInput, CodedWritersSendEveryVisibleCharacter) {
  std::mt19937 rng(seed + 1);
  TestDoor d;
  TestDoor::remote(d);
  d.console.setWindow(1, 1, 80, 24);
  std::bernoulli_distribution sometimes(0.2);
  for (int i = 0; i < randomRounds; ++i) {
    d.ctx.term.ansiPassthrough = sometimes(rng);
    d.ctx.door.localScreenOff = sometimes(rng);
    std::string text = randomText(rng, false);
    d.serial.sent.clear();
    bool line = sometimes(rng);
    if (line) {
      codedWriteLine(d.ctx.screen, text);
    } else {
      codedWrite(d.ctx.screen, text);
    }
    ASSERT_EQ(withoutSgr(d.serial.sent), stripColourCodes(text) + (line ? "\r\n" : "")) << i;
    ASSERT_LE(d.ctx.term.remoteFore, 31);
    ASSERT_LE(d.ctx.term.remoteBack, 7);
    expectCursorInWindow(d.console);

    std::string raw = randomText(rng, true);
    d.serial.sent.clear();
    doorWrite(d.ctx.screen, raw);
    ASSERT_EQ(d.serial.sent, raw.substr(0, 255));
    expectCursorInWindow(d.console);
  }
}

TEST(RandomInput, LocalWriterStaysInBounds) {
  std::mt19937 rng(seed + 2);
  TestDoor d;
  d.console.setWindow(2, 2, 79, 24);
  for (int i = 0; i < randomRounds; ++i) {
    std::string text = randomText(rng, true);
    if (i % 2 == 0) {
      localCodedWrite(d.ctx.screen, text);
    } else {
      localCodedWriteLine(d.ctx.screen, text);
    }
    expectCursorInWindow(d.console);
    ASSERT_EQ(d.serial.sent, "");
  }
}

}  // namespace
}  // namespace bh
