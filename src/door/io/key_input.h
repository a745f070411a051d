// Keys from the caller and the local keyboard, the hot-key prompt, and the
// caller's timers.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bh {

struct KeyWait;
struct TimeOfDay;

using KeySet = std::bitset<256>;

// What getKey gives the prompt a sysop's chat interrupted, as Ctrl-C does: the
// prompt draws its page again.
inline constexpr std::uint8_t chatDoneKey = 3;

// The set of the given bytes, e.g. keySet("YN\r").
KeySet keySet(std::string_view keys);

std::uint8_t getKey(KeyWait& wait);
std::uint8_t hotKey(KeyWait& wait, const KeySet& allowed);
bool keyWaiting(KeyWait& wait);
// The caller's next key of a line he types (a name): his bytes through the
// same cursor-key decoder as every key, the arrows dropped as meaning
// nothing there; 0 when no key has come.
std::uint8_t callerLineKey(KeyWait& wait);
// A local game that the command line did not ask for (/L) but a drop file
// gave, on a terminal nobody logged in on: the sysop's function keys are
// turned off, and the log says so.
void keepSysopKeysFromCallers(KeyWait& wait, const std::vector<std::string>& args);
std::int16_t timeLeft(KeyWait& wait);
// The same at another time of day (the key wait looks ahead for when the
// time limit trips).
std::int16_t timeLeftAt(KeyWait& wait, const TimeOfDay& now);

struct ElapsedTime {
  int hours = 0, minutes = 0, seconds = 0;
};
ElapsedTime elapsedTime(int nowHour, int nowMinute, int nowSecond, int startHour, int startMinute,
                        int startSecond);

}  // namespace bh
