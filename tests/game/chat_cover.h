// What a sysop chat does to a waiting screen, for the tests of the redrawn
// bottom rows: rows 20-24 blank, the cursor at column 1 of row 20, and key 3
// handed to the waiting prompt.
#pragma once

#include <gtest/gtest.h>

#include <string>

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

}  // namespace bh
