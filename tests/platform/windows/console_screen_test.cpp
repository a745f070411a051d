// The Windows console's keys as the PC BIOS gives them, and its colours.
#include "platform/windows/console_screen.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace bh::win {
namespace {

// Takes only the first count bytes, so a key that gives nothing compares as an empty list.
std::vector<int> bytesOf(const PcKey& key) { return std::vector<int>(key.bytes, key.bytes + key.count); }

TEST(ConsoleKeys, EventsBecomeTheBiosCodes) {
  struct Case {
    const char* what;
    char32_t character;
    std::uint16_t virtualKey;
    std::vector<int> bytes;
  };
  // A key with a code page 437 character gives that one byte; a function or arrow key gives 0 and
  // then its scan code, such as 0, 59 for F1. What fits neither gives no bytes at all.
  const Case cases[] = {
      {"a letter", U'q', 'Q', {'q'}},
      {"ENTER", U'\r', VK_RETURN, {13}},
      {"ESC", 27, VK_ESCAPE, {27}},
      {"backspace", 8, VK_BACK, {8}},
      {"F1", 0, VK_F1, {0, 59}},
      {"F2 opens the chat", 0, VK_F2, {0, 60}},
      {"F10 ejects", 0, VK_F10, {0, 68}},
      {"up", 0, VK_UP, {0, 72}},
      {"left", 0, VK_LEFT, {0, 75}},
      {"right", 0, VK_RIGHT, {0, 77}},
      {"down", 0, VK_DOWN, {0, 80}},
      {"page down", 0, VK_NEXT, {0, 81}},
      {"delete", 0, VK_DELETE, {0, 83}},
      {"a CP437 letter", U'\u00e9', 'E', {0x82}},
      {"a box character", U'\u2554', 0, {0xC9}},
      {"shift alone", 0, VK_SHIFT, {}},
      {"F11 has no PC code", 0, VK_F11, {}},
      {"a character CP437 lacks", U'\u20ac', 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(bytesOf(pcKeyOf(c.character, c.virtualKey)), c.bytes) << c.what;
}

TEST(ConsoleColours, ThePcAttributeIsTheConsolesWithoutBlink) {
  EXPECT_EQ(consoleAttributeOf(0x07), FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
  // 0x1E splits into background 1, blue, and foreground 14, which is red 4, green 2 and intensity
  // 8.
  EXPECT_EQ(consoleAttributeOf(0x1E), BACKGROUND_BLUE | FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY);
  EXPECT_EQ(consoleAttributeOf(0x4F), BACKGROUND_RED | FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE |
                                          FOREGROUND_INTENSITY);
  // The PC's blink bit 0x80 is the bit Windows uses for a bright background, so copying the
  // attribute unchanged would brighten the background instead of dropping the blink.
  EXPECT_EQ(consoleAttributeOf(0x8C), FOREGROUND_RED | FOREGROUND_INTENSITY);  // blinking bright red: no blink
}

}  // namespace
}  // namespace bh::win
