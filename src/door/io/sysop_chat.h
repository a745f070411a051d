// The sysop's chat with the caller over rows 20-24 on both screens: a header
// on row 20 and four chat lines that cycle, the sysop typing in white and the
// caller in yellow, until ESC from either side.
#pragma once

namespace bh {

struct KeyWait;

void sysopChat(KeyWait& wait);
// For each row, goes to the column and clears to the end of the line.
void chatClearRows(KeyWait& wait, int column, int firstRow, int lastRow);
// Moves the chat to its next line; wrapping is true for a word wrap.
void chatNewLine(KeyWait& wait, bool wrapping);

}  // namespace bh
