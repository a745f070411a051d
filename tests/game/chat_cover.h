// What a sysop chat does to a waiting screen, for the tests of the redrawn
// bottom rows: rows 20-24 blank, the cursor at column 1 of row 20, and key 3
// handed to the waiting prompt.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/text_console.h"
#include "support/test_door.h"

namespace bh {

inline constexpr int chatFirstRow = 20;

inline void coverWithChat(TestDoor& d) {
  for (int row = chatFirstRow; row <= TextConsole::rows - 1; ++row) {
    d.console.gotoXY(1, row);
    d.console.clearEol();
  }
  d.console.gotoXY(1, chatFirstRow);
  d.keyboard.pushByte(3);
}

// Rows 20-24 alike: every character, the colour of every visible one and
// the background of every cell.
inline ::testing::AssertionResult sameBottomRows(const TextConsole& want, const TextConsole& got) {
  for (int row = chatFirstRow; row <= TextConsole::rows - 1; ++row) {
    for (int column = 1; column <= TextConsole::columns; ++column) {
      Cell w = want.cell(column, row), g = got.cell(column, row);
      bool same = w.ch == g.ch && (w.attr & 0x70) == (g.attr & 0x70) && (w.ch == ' ' || w.attr == g.attr);
      if (!same) {
        return ::testing::AssertionFailure() << "column " << column << " row " << row << ": want '" << w.ch
                                             << "' attr " << int(w.attr) << ", got '" << g.ch << "' attr "
                                             << int(g.attr);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Runs a prompt with a chat over it: at its first wait the chat covers rows
// 20-24, at the next the rows must be back as they were, and `answer` is
// typed to leave the prompt.
inline void expectChatRedrawsPrompt(TestDoor& d, std::string_view answer, const std::function<void()>& prompt) {
  TextConsole before;
  int waits = 0;
  d.keyboard.onEmpty([&] {
    if (++waits == 1) {
      before = d.console;
      coverWithChat(d);
    } else if (waits == 2) {
      EXPECT_TRUE(sameBottomRows(before, d.console));
      d.keyboard.push(answer);
    }
  });
  prompt();
  EXPECT_EQ(waits, 2);
}

}  // namespace bh
