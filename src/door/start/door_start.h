// Bringing the door layer up before the first screen and down at the end.
#pragma once

#include <string>
#include <string_view>

namespace bh {

struct Context;

// What a caller the BBS gave no time reads before the door ends.
inline constexpr std::string_view noTimeLeftLine = "You have no time left today. Back to the BBS.";

void doorStart(Context& ctx, std::string_view controlFileName);
bool detectRip(Context& ctx);
void reportEnvironment(Context& ctx, std::string_view driverMessage);
void openPort(Context& ctx);
void closePort(Context& ctx);
void doorExit(Context& ctx);

}  // namespace bh
