/*
 * Checks two choices made from what is known of a caller's link and terminal: the character set he
 * gets, and whether he is told that his window is too small. The charset cases fill a LinkOptions
 * by hand and pass it on together with the kind that terminalKind finds for the type name. The
 * window cases call windowSizeNote directly and take an empty text to mean that there is nothing
 * to tell.
 */
#include "door/start/terminal_decisions.h"

#include <gtest/gtest.h>

namespace bh {
namespace {

// A web caller: UTF-8 at once when nothing else says, else what does.
TEST(CharsetChoice, AWebTerminalThatSaysNothingIsUtf8AtOnce) {
  struct Case {
    const char* what;
    const char* charset;  // the --charset= given, or nullptr
    const char* type;     // the terminal type
    CharsetWay way;
    bool utf8;
  } cases[] = {
      {"nothing said", nullptr, "", CharsetWay::webTerminal, true},
      {"an unknown type", nullptr, "fterm", CharsetWay::webTerminal, true},
      {"a CP437 type", nullptr, "ansi-bbs", CharsetWay::terminalType, false},
      {"--charset=cp437", "cp437", "", CharsetWay::named, false},
      {"--charset=auto", "auto", "", CharsetWay::probe, false},
  };
  for (const Case& c : cases) {
    LinkOptions link;
    link.link = "stdio";
    link.websocket = true;
    link.servedCaller = true;
    // Without a --charset= the three charset fields stay as LinkOptions sets them, leaving the
    // choice to the terminal type or the web link.
    if (c.charset != nullptr) {
      link.charsetChosen = true;
      link.charsetAuto = std::string_view(c.charset) == "auto";
      link.utf8 = std::string_view(c.charset) == "utf8";
    }
    const CharsetChoice choice = chooseCharset(link, terminalKind(c.type));
    EXPECT_EQ(choice.way, c.way) << c.what;
    EXPECT_EQ(choice.utf8, c.utf8) << c.what;
  }
}

TEST(WindowSizeNote, OnlyAWindowKnownToBeTooSmallIsTold) {
  // A zero is a size not known: 60 by 0 brings no note although 60 is under 80, while 79 by 25
  // brings one for its columns alone.
  struct Case {
    int columns, rows;
    bool told;
  } cases[] = {{0, 0, false}, {60, 0, false}, {80, 24, false}, {132, 50, false},
               {60, 20, true}, {80, 23, true}, {79, 25, true}};
  for (const Case& c : cases)
    EXPECT_EQ(!windowSizeNote(c.columns, c.rows).empty(), c.told) << c.columns << "x" << c.rows;
  EXPECT_EQ(windowSizeNote(60, 20),
            "Your window is 60 columns by 20 rows; this game needs 80 by 24, so its screens will overlap. Make the "
            "window larger if you can.");
}

}  // namespace
}  // namespace bh
