// Renders ANSI text (cursor moves, clears, colours) on the local console, and
// the local video operations: hiding and showing the hardware cursor.
#pragma once

#include <string_view>

namespace bh {

struct Screen;

void ansiWrite(Screen& screen, std::string_view text);
void ansiSequence(Screen& screen, std::string_view sequence);
void ansiAttribute(Screen& screen, int parameter);
void ansiReset(Screen& screen);
void cursorOff(Screen& screen);
void cursorOn(Screen& screen);
int videoKind(Screen& screen);

}  // namespace bh
