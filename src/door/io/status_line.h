// The sysop's status line on row 25 and the sysop's function keys.
#pragma once

#include <cstdint>

namespace bh {

struct KeyWait;

void statusUpdate(KeyWait& wait);
void statusHelp(KeyWait& wait);
[[noreturn]] void ejectCaller(KeyWait& wait);
// F1..F10 as 1..10; answers 3 when F2 ran a chat, 0 otherwise.
std::uint8_t sysopFunction(KeyWait& wait, int key);

}  // namespace bh
