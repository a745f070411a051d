/*
 * Feeds terminal bytes one at a time to CursorKeyDecoder and reads back the keys it gives. An ESC
 * is held until the bytes after it show whether it starts an arrow, a keypad key, a
 * cursor-position report or something to pass on unchanged. Callers take bytes in, empty the ready
 * keys, and call expire when the rest of a held sequence does not come.
 */
#include "door/io/cursor_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace bh {
namespace {

// What the door gets for the caller's bytes; a sequence still held at the
// end is given up, as when the wait for its rest runs out.
std::string decode(const std::string& bytes, bool arrowsApart = false) {
  CursorKeyDecoder d;
  d.arrowsApart(arrowsApart);
  std::string keys;
  const auto drain = [&] {
    while (d.keyReady()) keys.push_back(static_cast<char>(d.nextKey()));
  };
  for (char c : bytes) {
    d.take(static_cast<std::uint8_t>(c));
    drain();
  }
  // Gives up a sequence still held, so its bytes come out as they were typed; a lone ESC depends
  // on this.
  d.expire();
  drain();
  EXPECT_FALSE(d.holding());
  return keys;
}

TEST(CursorKeyDecoder, TurnsArrowsIntoDigitsAndPassesEverythingElseAsItCame) {
  const std::string longCsi = "\x1b[" + std::string(20, '1') + "A";
  struct Case {
    const char* what;
    std::string in, out;
  };
  // Arrows become 8, 2, 6 and 4 for up, down, right and left, with or without a modifier. Other
  // editing keys such as Home are swallowed, and so are position reports. A sequence that is not
  // recognised, broken off or too long comes out byte for byte. After ESC ESC ESC [ A the first
  // two ESCs pass and the third starts the arrow, giving ESC ESC 8.
  const Case cases[] = {
      {"plain text", "hello 5\r", "hello 5\r"},
      {"normal mode arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", "8264"},
      {"application mode arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", "8264"},
      {"arrows with a modifier", "\x1b[1;5A\x1b[1;2D", "84"},
      {"arrows between keys", "y\x1b[Bn", "y2n"},
      {"Home End PgUp PgDn Ins Del", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~q", "q"},
      {"rxvt Home and End, a modified Home", "\x1b[7~\x1b[8~\x1b[1;5H", ""},
      {"keypad centre", "\x1b[E\x1bOE", ""},
      {"keypad digits and ENTER in application mode", "\x1bOp\x1bOq\x1bOu\x1bOy\x1bOM", "0159\r"},
      {"not the keypad after CSI", "\x1b[q", "\x1b[q"},
      {"a cursor-position report", "\x1b[12;40R5", "5"},
      {"a lone ESC", "\x1b", "\x1b"},
      {"ESC and a letter", "\x1bx", "\x1bx"},
      {"a flood of ESC", std::string(40, '\x1b'), std::string(40, '\x1b')},
      {"ESC ESC then an arrow", "\x1b\x1b\x1b[A", "\x1b\x1b" "8"},
      {"a function key", "\x1bOP\x1b[15~", "\x1bOP\x1b[15~"},
      {"another CSI sequence", "\x1b[2J\x1b[?1;2c", "\x1b[2J\x1b[?1;2c"},
      {"a report with one number", "\x1b[5R\x1b[R", ""},
      {"broken off by a control byte", "\x1b[1\r", "\x1b[1\r"},
      {"broken off by a new ESC", "\x1b[1\x1b[B", "\x1b[1" "2"},
      {"unfinished at the end", "\x1b[1;5", "\x1b[1;5"},
      {"too long to be a key", longCsi, longCsi},
      {"NUL and high bytes", std::string("\x00\xff\x1b\xe4", 4), std::string("\x00\xff\x1b\xe4", 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.in), c.out) << c.what;
}

// Where digits name slots, the arrows must not type them.
TEST(CursorKeyDecoder, KeepsTheArrowsApartFromTheDigitsWhenAsked) {
  const std::string apart{static_cast<char>(arrowKey::up), static_cast<char>(arrowKey::down),
                          static_cast<char>(arrowKey::right), static_cast<char>(arrowKey::left)};
  EXPECT_EQ(decode("\x1b[A\x1b[B\x1b[C\x1b[D", true), apart);
  EXPECT_EQ(decode("\x1bOA\x1b[1;5B\x1bOC\x1bOD", true), apart);
  // ESC O x is keypad 8 and ESC O M is ENTER, so the result is 12, 8, ENTER, 8.
  EXPECT_EQ(decode("12\x1bOx\x1bOM8", true), "128\r8") << "digits, typed or from the keypad, stay digits";
}

TEST(CursorKeyDecoder, KeepsTheLastCursorPositionReport) {
  CursorKeyDecoder d;
  for (char c : std::string("\x1b[12;40R\x1b[5R\x1b[3;7Rx")) d.take(static_cast<std::uint8_t>(c));
  // Three sequences end in R, but the one with a single number does not count as a report.
  EXPECT_EQ(d.reportsSeen(), 2u);
  EXPECT_EQ(d.lastReport().row, 3);
  EXPECT_EQ(d.lastReport().column, 7);
  ASSERT_TRUE(d.keyReady());
  EXPECT_EQ(d.nextKey(), 'x');
  EXPECT_FALSE(d.keyReady());
}

TEST(CursorKeyDecoder, HoldsASplitSequenceUntilItsRestComes) {
  CursorKeyDecoder d;
  d.take(0x1B);
  EXPECT_TRUE(d.holding());
  // Until more bytes come, this ESC could be the key itself or the start of an arrow.
  EXPECT_FALSE(d.keyReady());
  d.take('[');
  EXPECT_FALSE(d.keyReady());
  d.take('B');
  EXPECT_FALSE(d.holding());
  ASSERT_TRUE(d.keyReady());
  EXPECT_EQ(d.nextKey(), '2');
  EXPECT_FALSE(d.keyReady());
}

}  // namespace
}  // namespace bh
