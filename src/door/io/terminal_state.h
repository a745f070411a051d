// What colour output remembers about the two screens between calls.
#pragma once

#include <cstdint>

namespace bh {

inline constexpr const char* programTitle = "Brambleholt v1.13";

struct TerminalState {
  std::uint8_t remoteFore = 7;    // foreground last sent to the caller, 0..31
  std::uint8_t remoteBack = 0;    // background last sent to the caller, 0..7
  std::uint8_t localForeNow = 7;  // foreground last given to the local console
  std::uint8_t localBackNow = 0;  // background last given to the local console
  bool ansiPassthrough = false;   // raw ANSI art: render it locally through the interpreter
  // In the screen-reader mode only said lines reach the two screens; this
  // counts the sayings under way (see reading_output.h).
  int saying = 0;
};

}  // namespace bh
