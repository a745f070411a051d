// The local ANSI interpreter's state, kept between calls.
#pragma once

#include <cstdint>
#include <string>

namespace bh {

struct AnsiState {
  bool inSequence = false;
  bool justEscaped = false;
  std::string sequence;  // characters after the ESC, at most 255
  bool bold = false;
  bool blink = false;
  std::uint8_t ansiForeground = 0;  // 0..7, ANSI order
  std::uint8_t savedColumn = 0;
  std::uint8_t savedRow = 0;
  // Per-sequence flags, cleared after every SGR sequence.
  bool resetSeen = false;
  bool somethingChanged = false;
  bool foregroundGiven = false;
  bool backgroundGiven = false;
};

}  // namespace bh
