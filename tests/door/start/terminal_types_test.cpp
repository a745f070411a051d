/*
 * Checks terminalKind over a table of terminal names in mixed case: a name can settle the charset,
 * rule RIP out, do both or tell nothing.
 */
#include "door/start/terminal_types.h"

#include <gtest/gtest.h>

#include <optional>

namespace bh {
namespace {

TEST(TerminalKind, NamesTheCharsetAndWhetherRipCanBe) {
  struct Case {
    const char* terminal;
    std::optional<bool> utf8;
    bool mayBeRip;
  };
  const Case cases[] = {
      {"ansi-bbs", false, true},     {"ANSI", false, true},         {"pc-ansi", false, true},
      {"SyncTERM", false, true},     {"xterm", true, false},        {"XTERM-256COLOR", true, false},
      {"xterm-color", true, false},  {"putty-256color", true, false}, {"linux", true, false},
      {"screen.xterm", true, false}, {"tmux-256color", true, false}, {"rxvt-unicode", true, false},
      {"vt100", std::nullopt, false}, {"VT220", std::nullopt, false}, {"vtnt", std::nullopt, false},
      {"", std::nullopt, true},      {"dumb", std::nullopt, true},  {"ansix", std::nullopt, true},
  };
  for (const Case& c : cases) {
    const TerminalKind k = terminalKind(c.terminal);
    EXPECT_EQ(k.utf8, c.utf8) << c.terminal;
    EXPECT_EQ(k.mayBeRip, c.mayBeRip) << c.terminal;
    // A name is known when it tells at least one thing: vt100 leaves the charset open but rules
    // RIP out, while dumb does neither.
    EXPECT_EQ(k.known, c.utf8.has_value() || !c.mayBeRip) << c.terminal;
  }
}

}  // namespace
}  // namespace bh
