// The sysop's status line on row 25 and the sysop's function keys.
#pragma once

#include <cstdint>

namespace bh {

struct Context;

void statusUpdate(Context& ctx);
void statusHelp(Context& ctx);
[[noreturn]] void ejectCaller(Context& ctx);
// F1..F10 as 1..10; answers 3 when F2 ran a chat, 0 otherwise.
std::uint8_t sysopFunction(Context& ctx, int key);

}  // namespace bh
