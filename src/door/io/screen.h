// The screen writer's handle: what every drawing of the door goes through
// (the local console and the caller's line) and what it reads and keeps on
// the way (the two screens' colours, the local ANSI interpreter, the run's
// choices that shape the output). It holds no state of its own: each member
// refers to the record that owns it, so a change there is seen at the next
// write. Whoever assembles a run makes one; the drawing code takes it in
// place of the whole run.
#pragma once

#include <cstdint>

#include "door/io/ansi_state.h"
#include "door/io/terminal_state.h"

namespace bh {

class TextConsole;
class SerialLayer;
struct SessionLog;

struct Screen {
  // The platform's slots, which the run's wiring may fill after this handle
  // is made; the caller's line is used only when there is a caller.
  TextConsole* const& consoleSlot;
  SerialLayer* const& serialSlot;

  // The run's choices, as they stand at each write.
  const bool& localMode;       // no caller: nothing is sent
  const bool& screenReader;    // only said text is drawn
  const bool& localScreenOff;  // the local screen shows a notice, not the game
  const bool& colorOn;         // the local console takes colours
  const std::uint8_t& statusForeground;
  const std::uint8_t& statusBackground;
  const bool& utf8Link;  // the caller's link carries UTF-8, not CP437 bytes
  // The exit steps are being run: output to a caller who has gone is dropped.
  const bool& exiting;

  TerminalState& term;
  AnsiState& ansi;
  // Where a lost carrier is noted as the run's end.
  SessionLog& sessionLog;

  TextConsole& console() const { return *consoleSlot; }
  SerialLayer& serial() const { return *serialSlot; }
};

}  // namespace bh
