/*
 * Looks terminal type names up with terminalKind and checks, name by name, the character set it
 * implies, whether RIP stays possible and whether the table knew it.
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
    bool known;  // in the table
  };
  // An empty utf8 means that the name does not settle the charset. Upper and lower case count
  // alike, as in VT220. A known beginning is not always enough: ansix stays unknown, and an
  // unknown name still leaves RIP possible.
  const Case cases[] = {
      {"ansi-bbs", false, true, true},          {"ANSI", std::nullopt, true, true},
      {"pc-ansi", false, true, true},           {"SyncTERM", false, true, true},
      {"xterm", true, false, true},             {"XTERM-256COLOR", true, false, true},
      {"xterm-color", true, false, true},       {"putty-256color", true, false, true},
      {"linux", true, false, true},             {"screen.xterm", true, false, true},
      {"tmux-256color", true, false, true},     {"rxvt-unicode", true, false, true},
      {"vt100", std::nullopt, false, true},     {"VT220", std::nullopt, false, true},
      {"vtnt", std::nullopt, false, true},      {"", std::nullopt, true, false},
      {"dumb", std::nullopt, true, false},      {"ansix", std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    const TerminalKind k = terminalKind(c.terminal);
    EXPECT_EQ(k.utf8, c.utf8) << c.terminal;
    EXPECT_EQ(k.mayBeRip, c.mayBeRip) << c.terminal;
    EXPECT_EQ(k.known, c.known) << c.terminal;
  }
}

}  // namespace
}  // namespace bh
