// The sysop's chat with the caller over rows 20-24 on both screens: a header
// on row 20 and four chat lines that cycle, the sysop typing in white and the
// caller in yellow, until ESC from either side.
#pragma once

namespace bh {

struct Context;

void sysopChat(Context& ctx);
// For each row, goes to the column and clears to the end of the line.
void chatClearRows(Context& ctx, int column, int firstRow, int lastRow);
// Moves the chat to its next line; wrapping is true for a word wrap.
void chatNewLine(Context& ctx, bool wrapping);

}  // namespace bh
