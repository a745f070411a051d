// Bringing the door layer up before the first screen and down at the end.
#pragma once

#include <string>
#include <string_view>

namespace bh {

struct DoorStarting;

// What a caller the BBS gave no time reads before the door ends.
inline constexpr std::string_view noTimeLeftLine = "You have no time left today. Back to the BBS.";

void doorStart(DoorStarting& run, std::string_view controlFileName);
bool detectRip(DoorStarting& run);
void reportEnvironment(DoorStarting& run, std::string_view driverMessage);
void openPort(DoorStarting& run);
void closePort(DoorStarting& run);
void doorExit(DoorStarting& run);

}  // namespace bh
