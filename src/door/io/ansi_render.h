// Renders ANSI text (cursor moves, clears, colours) on the local console, and
// the local video operations: hiding and showing the hardware cursor.
#pragma once

#include <string_view>

namespace bh {

struct Context;

void ansiWrite(Context& ctx, std::string_view text);
void ansiSequence(Context& ctx, std::string_view sequence);
void ansiAttribute(Context& ctx, int parameter);
void ansiReset(Context& ctx);
void cursorOff(Context& ctx);
void cursorOn(Context& ctx);
int videoKind(Context& ctx);

}  // namespace bh
